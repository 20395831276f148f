/*
 * Builds the editor's path shapes and shadows. Rounded rectangles and capsules limit their corner
 * radius to half the shorter side. A trimmer walks a path's flattened segments to cut out a
 * fraction of its length. Two helpers measure and draw lists of Shadow.
 */
#include "editor/toolkit/Drawing.h"

namespace brellis
{

juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerRadius)
{
    juce::Path p;
    // The radius is capped at half the width and half the height, so a 20 by 10 rectangle asked
    // for radius 8 gets 5.
    p.addRoundedRectangle (r, juce::jmin (cornerRadius, r.getWidth() * 0.5f, r.getHeight() * 0.5f));
    return p;
}

juce::Path capsule (juce::Rectangle<float> r)
{
    return roundedRectangle (r, juce::jmin (r.getWidth(), r.getHeight()) * 0.5f);
}

juce::Path trimmedPath (const juce::Path& path, float from, float to)
{
    from = juce::jlimit (0.0f, 1.0f, from);
    to = juce::jlimit (0.0f, 1.0f, to);

    juce::Path result;
    const auto total = path.getLength();

    // Also returns empty for a zero-length path, or when the range collapses after clamping, as
    // with from 0.7 and to 0.3.
    if (to <= from || total <= 0.0f)
        return result;

    const auto startLength = from * total;
    const auto endLength = to * total;
    float walked = 0.0f;
    bool started = false;

    for (juce::PathFlatteningIterator it (path); it.next();)
    {
        const juce::Line<float> segment (it.x1, it.y1, it.x2, it.y2);
        const auto length = segment.getLength();
        const auto segmentStart = walked;
        walked += length;

        // Skips segments that end before the start length, and zero-length ones, which have no
        // direction to walk along.
        if (walked < startLength || length <= 0.0f)
            continue;

        // Offsets within this segment: for a path of length 100 trimmed from 0.25 to 0.5, a
        // 10-long segment beginning at 20 contributes the piece from 5 to 10.
        const auto localStart = juce::jmax (0.0f, startLength - segmentStart);
        const auto localEnd = juce::jmin (length, endLength - segmentStart);

        if (localEnd < localStart)
            break;

        const auto a = segment.getPointAlongLine (localStart);
        const auto b = segment.getPointAlongLine (localEnd);

        if (! started)
        {
            result.startNewSubPath (a);
            started = true;
        }

        result.lineTo (b);

        if (walked >= endLength)
            break;
    }

    return result;
}

int shadowExtent (const std::vector<Shadow>& shadows)
{
    int extent = 0;

    for (const auto& s : shadows)
        extent = juce::jmax (extent, s.radius + 1 + juce::jmax (std::abs (s.offset.x), std::abs (s.offset.y)));

    return extent;
}

void drawShadows (juce::Graphics& g, const juce::Path& shape, const std::vector<Shadow>& shadows)
{
    for (const auto& s : shadows)
        juce::DropShadow (s.colour.withMultipliedAlpha (s.opacity), s.radius, s.offset).drawForPath (g, shape);
}

} // namespace brellis
