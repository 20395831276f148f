/*
 * Computes rectangles for three layout tasks: stacks of fixed and flexible items, the largest
 * rectangle of an aspect ratio inside a box, and a rectangle of a given size placed by a
 * justification. aspectFit hands its computed size to placedWithin.
 */
#include "editor/toolkit/Layout.h"

namespace brellis
{

std::vector<juce::Rectangle<float>> layoutStack (juce::Rectangle<float> area,
                                                 const std::vector<StackItem>& items,
                                                 Axis axis,
                                                 float spacing)
{
    std::vector<juce::Rectangle<float>> result;

    if (items.empty())
        return result;

    const auto horizontal = axis == Axis::horizontal;
    const auto total = horizontal ? area.getWidth() : area.getHeight();

    // Spacing goes only between neighbours, so n items have n - 1 gaps.
    float fixedLength = spacing * static_cast<float> (items.size() - 1);
    int numFlexible = 0;

    for (const auto& item : items)
    {
        if (item.isFlexible)
            ++numFlexible;
        else
            fixedLength += item.length;
    }

    // Flexible items share the rest equally; one whose share is below its minimum takes the
    // minimum, and the others share what is left after it.
    std::vector<float> lengths (items.size(), 0.0f);
    std::vector<bool> settled (items.size(), false);
    auto remaining = total - fixedLength;
    auto open = numFlexible;

    // Settling an item lowers the share left for the others and may push another below its
    // minimum, so passes repeat until one settles nothing or no item is open. With 100 left and
    // minimums 60 and 0, the share is 50, the first takes 60, and the other gets 40.
    for (bool changed = true; changed && open > 0;)
    {
        changed = false;
        const auto share = remaining / static_cast<float> (open);

        for (size_t i = 0; i < items.size(); ++i)
        {
            if (items[i].isFlexible && ! settled[i] && items[i].length > share)
            {
                lengths[i] = items[i].length;
                settled[i] = true;
                remaining -= items[i].length;
                --open;
                changed = true;
            }
        }
    }

    // A negative remainder is clamped so that no open item gets a negative length.
    const auto share = open > 0 ? juce::jmax (0.0f, remaining / static_cast<float> (open)) : 0.0f;
    auto position = horizontal ? area.getX() : area.getY();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto length = ! items[i].isFlexible ? items[i].length : (settled[i] ? lengths[i] : share);

        result.push_back (horizontal ? juce::Rectangle<float> (position, area.getY(), length, area.getHeight())
                                     : juce::Rectangle<float> (area.getX(), position, area.getWidth(), length));
        position += length + spacing;
    }

    return result;
}

juce::Rectangle<float> aspectFit (juce::Rectangle<float> box, float aspectRatio, juce::Justification placement)
{
    // A non-positive ratio or an empty box gives a zero-size rectangle at the box's position.
    if (aspectRatio <= 0.0f || box.isEmpty())
        return box.withSize (0.0f, 0.0f);

    auto width = box.getWidth();
    // Tries the full width first. In a 200 by 100 box, ratio 4 gives height 50, which fits; ratio
    // 1 gives 200, which is too tall, so height becomes 100 and width 100.
    auto height = width / aspectRatio;

    if (height > box.getHeight())
    {
        height = box.getHeight();
        width = height * aspectRatio;
    }

    return placedWithin (box, width, height, placement);
}

juce::Rectangle<float> placedWithin (juce::Rectangle<float> area, float width, float height, juce::Justification placement)
{
    // Centred by default on each axis, then overridden by the left or right and top or bottom
    // flags; if both left and right are set, left wins.
    auto x = area.getX() + (area.getWidth() - width) * 0.5f;
    auto y = area.getY() + (area.getHeight() - height) * 0.5f;

    if (placement.testFlags (juce::Justification::left))
        x = area.getX();
    else if (placement.testFlags (juce::Justification::right))
        x = area.getRight() - width;

    if (placement.testFlags (juce::Justification::top))
        y = area.getY();
    else if (placement.testFlags (juce::Justification::bottom))
        y = area.getBottom() - height;

    return { x, y, width, height };
}

} // namespace brellis
