/*
 * Draws a text button as a capsule in either a glowing gradient style or a bordered style, held as
 * a variant and swapped with setStyle. The size comes from the bold body font's text width plus
 * fixed paddings. The view is placed with the capsule grown by `margin` on each side so the glow
 * is not clipped. hitTest and painting both shrink the bounds by that margin again to find the
 * capsule. While pressed, everything is drawn scaled about the centre.
 */
#include "editor/controls/CapsuleButton.h"

#include "editor/toolkit/Drawing.h"
#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

GlowingCapsuleButtonStyle::GlowingCapsuleButtonStyle (juce::Array<juce::Colour> colours)
    : lg (colours.isEmpty() ? Palette::primaryGradient() : std::move (colours)),
      glowColor (lg.getFirst())
{
}

CapsuleButton::CapsuleButton (const juce::String& label, Style styleToUse)
    : juce::Button (label), style (std::move (styleToUse))
{
    setButtonText (label);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void CapsuleButton::setStyle (Style newStyle)
{
    style = std::move (newStyle);
    repaint();
}

juce::Point<float> CapsuleButton::capsuleSize() const
{
    const auto font = TolvaneLookAndFeel::boldBodyFont();
    // For example, text 30 wide gives 30 + 30 = 60, which is raised to minWidth 75, while text 60
    // wide gives 90. The height is the font height plus 14.
    return { juce::jmax (minWidth, font.getStringWidthFloat (getButtonText()) + 2.0f * horizontalPadding),
             font.getHeight() + 2.0f * verticalPadding };
}

void CapsuleButton::setCapsuleBounds (juce::Rectangle<float> capsule)
{
    // The capsule is rounded to whole pixels and then grown by the margin of 11 on every side. For
    // example, a 75×30 capsule at (10,10) becomes a 97×52 view at (-1,-1).
    setBounds (capsule.toNearestInt().expanded (margin));
}

bool CapsuleButton::hitTest (int x, int y)
{
    const auto capsuleArea = getLocalBounds().reduced (margin).toFloat();
    // Clicks in the margin, or outside the rounded ends, fall through to whatever lies beneath.
    return capsule (capsuleArea).contains (static_cast<float> (x), static_cast<float> (y));
}

void CapsuleButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    const auto capsuleArea = getLocalBounds().reduced (margin).toFloat();
    const auto scale = isDown ? pressedScale : 1.0f;
    const auto transform = juce::AffineTransform::scale (scale, scale, capsuleArea.getCentreX(), capsuleArea.getCentreY());
    const auto shape = capsule (capsuleArea);

    // The transform is set before any drawing, so the glow, fill, outline and text all shrink
    // together to 0.95.
    g.addTransform (transform);
    g.setFont (TolvaneLookAndFeel::boldBodyFont());

    if (const auto* glowing = std::get_if<GlowingCapsuleButtonStyle> (&style))
    {
        // The glow is drawn first so the fill covers it inside the capsule, leaving only the halo
        // outside.
        drawShadows (g, shape, { { glowing->glowColor, GlowingCapsuleButtonStyle::glowOpacity, GlowingCapsuleButtonStyle::glowRadius, {} } });
        // The gradient runs from the capsule's left edge to its right edge, in the order of lg.
        g.setGradientFill (makeLinearGradient (glowing->lg, capsuleArea.getTopLeft(), capsuleArea.getTopRight()));
        g.fillPath (shape);
        g.setColour (juce::Colours::white);
    }
    else
    {
        const auto& bordered = std::get<BorderedCapsuleButtonStyle> (style);
        // The text drawn below uses this same colour, so it dims along with the outline.
        const auto colour = isEnabled() ? bordered.color : bordered.disabledColor;
        // This is half of the 2-pixel line, so the centred stroke's outer edge lies on the
        // capsule's edge.
        const auto inset = BorderedCapsuleButtonStyle::lineWidth * 0.5f;

        // The outline is drawn inside the capsule, as a clipped stroke would show it.
        g.setColour (colour);
        g.strokePath (capsule (capsuleArea.reduced (inset)), juce::PathStrokeType (BorderedCapsuleButtonStyle::lineWidth));
    }

    // The text uses whichever colour the chosen branch set, with no ellipsis because the capsule
    // was sized to fit the text.
    g.drawText (getButtonText(), capsuleArea, juce::Justification::centred, false);
}

} // namespace brellis
