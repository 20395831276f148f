#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellis
{

/** The product name "Tolvane" as one filled shape whose points are proportions of the box
    it is drawn in. Its natural proportion is originalAspectRatio (width to height). */
struct ProductNameShape
{
    static constexpr float originalAspectRatio = 6.5f;

    /** The lettering filling the box. */
    static juce::Path path (juce::Rectangle<float> box);

private:
    static const juce::Path& unitPath();
};

} // namespace brellis
