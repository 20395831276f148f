#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellis
{

/** The editor's icons as filled shapes in the unit square; scale them to the box they
    are drawn in. */
struct Icons
{
    /** A question mark inside a circle. */
    static juce::Path questionmarkCircle();

    /** A gear wheel with a hole. */
    static juce::Path gear();

    /** The icon scaled to fit the box, keeping its proportions. */
    static juce::Path fitted (const juce::Path& unitIcon, juce::Rectangle<float> box);
};

} // namespace brellis
