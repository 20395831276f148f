#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brellis
{

/** One child of a stack: a fixed length along the stack, or a flexible space that shares
    what the fixed children leave, never shorter than its minimum. */
struct StackItem
{
    static StackItem fixed (float length) { return { length, false }; }
    static StackItem flexible (float minLength = 0.0f) { return { minLength, true }; }

    float length = 0.0f; ///< the fixed length, or the flexible item's minimum
    bool isFlexible = false;
};

enum class Axis
{
    horizontal,
    vertical
};

/** Lays out a horizontal or vertical stack in the area: the fixed items get their lengths,
    the flexible ones share the rest equally (at least their minimum), with the spacing
    between neighbours. Each rectangle spans the area across the stack. When the items do
    not fit, the flexible ones take their minimum and the stack runs past the area's end. */
std::vector<juce::Rectangle<float>> layoutStack (juce::Rectangle<float> area,
                                                 const std::vector<StackItem>& items,
                                                 Axis axis,
                                                 float spacing);

/** The largest rectangle of the aspect ratio (width / height) inside the box, placed by
    the justification. */
juce::Rectangle<float> aspectFit (juce::Rectangle<float> box, float aspectRatio,
                                  juce::Justification placement = juce::Justification::centred);

/** A rectangle of the given size placed inside the area by the justification (it may be
    larger than the area; then it overhangs evenly for centred placements). */
juce::Rectangle<float> placedWithin (juce::Rectangle<float> area, float width, float height,
                                     juce::Justification placement = juce::Justification::centred);

/** Padding per edge. */
struct Padding
{
    float top = 0.0f, leading = 0.0f, bottom = 0.0f, trailing = 0.0f;

    static Padding all (float amount) { return { amount, amount, amount, amount }; }
    static Padding symmetric (float horizontal, float vertical) { return { vertical, horizontal, vertical, horizontal }; }

    juce::Rectangle<float> inset (juce::Rectangle<float> r) const
    {
        return { r.getX() + leading, r.getY() + top,
                 juce::jmax (0.0f, r.getWidth() - leading - trailing),
                 juce::jmax (0.0f, r.getHeight() - top - bottom) };
    }
};

} // namespace brellis
