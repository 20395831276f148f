/*
 * Builds icon shapes in the unit square from the constants below, all fractions of the icon's
 * side. One icon is a stroked ring with a stroked hook and a dot; the other is an eight-toothed
 * gear with a hole. A third function scales any such shape into a box.
 */
#include "editor/toolkit/Icons.h"

namespace brellis
{

namespace
{
    constexpr float ringRadius = 0.44f;
    constexpr float ringThickness = 0.075f;
    constexpr float hookRadius = 0.135f;
    constexpr float hookCentreY = 0.40f;
    constexpr float hookThickness = 0.09f;
    constexpr float stemBottomY = 0.59f;
    constexpr float dotCentreY = 0.725f;
    constexpr float dotRadius = 0.055f;

    constexpr int gearTeeth = 8;
    constexpr float gearOuterRadius = 0.48f;
    constexpr float gearInnerRadius = 0.36f;
    constexpr float gearToothWidth = 0.45f; ///< fraction of a tooth's angular pitch at the tip
    constexpr float gearHoleRadius = 0.15f;
} // namespace

juce::Path Icons::questionmarkCircle()
{
    juce::Path icon;
    const juce::Point<float> centre (0.5f, 0.5f);

    juce::Path ring;
    // A full circle from angle 0 to two pi; stroking it turns the line into a filled ring of the
    // given thickness.
    ring.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    ring.closeSubPath();
    juce::PathStrokeType (ringThickness).createStrokedPath (icon, ring);

    // The hook: from the upper left round over the top and down to the stem.
    juce::Path hook;
    // Arc angles are measured clockwise from twelve o'clock, so the hook runs from -70 degrees at
    // the upper left, over the top, to 160 degrees at the lower right, before the line drops to
    // the stem.
    hook.addCentredArc (centre.x, hookCentreY, hookRadius, hookRadius, 0.0f,
                        juce::degreesToRadians (-70.0f), juce::degreesToRadians (160.0f), true);
    hook.lineTo (centre.x, stemBottomY);

    juce::Path strokedHook;
    juce::PathStrokeType (hookThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (strokedHook, hook);
    icon.addPath (strokedHook);

    icon.addEllipse (centre.x - dotRadius, dotCentreY - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius);
    // Non-zero winding makes overlapping pieces fill together rather than cancel each other.
    icon.setUsingNonZeroWinding (true);
    return icon;
}

juce::Path Icons::gear()
{
    juce::Path icon;
    bool started = false;
    const auto pitch = juce::MathConstants<float>::twoPi / static_cast<float> (gearTeeth);
    // With 8 teeth the pitch is 45 degrees. A tip spans 0.45 of it, about 20 degrees (half 10.1),
    // and the root is 1.45 times wider, so each tooth tapers outward.
    const auto tipHalf = pitch * gearToothWidth * 0.5f;
    const auto rootHalf = tipHalf * 1.45f;

    auto pointAt = [] (float radius, float angle)
    {
        // Angle 0 points straight up from the centre and grows clockwise, since y grows downwards.
        return juce::Point<float> (0.5f + radius * std::sin (angle), 0.5f - radius * std::cos (angle));
    };

    for (int i = 0; i < gearTeeth; ++i)
    {
        const auto a = pitch * static_cast<float> (i);
        const auto points = { pointAt (gearInnerRadius, a - rootHalf), pointAt (gearOuterRadius, a - tipHalf),
                              pointAt (gearOuterRadius, a + tipHalf), pointAt (gearInnerRadius, a + rootHalf) };

        for (const auto& p : points)
        {
            // The whole outline is one subpath: each tooth adds four points, 32 in all, joined by
            // straight lines.
            if (! started)
                icon.startNewSubPath (p);
            else
                icon.lineTo (p);

            started = true;
        }
    }

    icon.closeSubPath();
    icon = icon.createPathWithRoundedCorners (0.03f);
    icon.addEllipse (0.5f - gearHoleRadius, 0.5f - gearHoleRadius, 2.0f * gearHoleRadius, 2.0f * gearHoleRadius);
    // Even-odd filling makes the hole, which lies inside the outline, transparent.
    icon.setUsingNonZeroWinding (false);
    return icon;
}

juce::Path Icons::fitted (const juce::Path& unitIcon, juce::Rectangle<float> box)
{
    // The shorter side of the box sets the size and the icon is centred in the box; a 100 by 40
    // box gives a 40-wide icon starting 30 from the box's left edge.
    const auto side = juce::jmin (box.getWidth(), box.getHeight());
    auto copy = unitIcon;
    copy.applyTransform (juce::AffineTransform::scale (side).translated (box.getCentreX() - side * 0.5f,
                                                                         box.getCentreY() - side * 0.5f));
    return copy;
}

} // namespace brellis
