#pragma once

#include "editor/toolkit/CachedLayer.h"

namespace brellis
{

/** The light over everything: the `light` stops as a linear gradient from the
    bottom-leading corner to the top-trailing corner. It takes no mouse input. */
class LightOverlay : public CachedLayer
{
public:
    static juce::ColourGradient gradient (juce::Rectangle<float> bounds);

private:
    void paintLayer (juce::Graphics&) override;
};

} // namespace brellis
