#pragma once

#include "editor/toolkit/CachedLayer.h"
#include "visualisation/Light.h"

namespace brellis
{

/** The light over everything: the `light` stops as a linear gradient from the
    bottom-leading corner to the top-trailing corner. It takes no mouse input.

    Live views that lay the light over their own pixels (the lit views of getLight()) are
    left out while the light is enabled. */
class LightOverlay : public CachedLayer
{
public:
    LightOverlay();

    static juce::ColourGradient gradient (juce::Rectangle<float> bounds);

    Light& getLight() noexcept { return light; }

private:
    void paintLayer (juce::Graphics&) override;
    void excludeFromLaying (juce::Graphics&) override;
    void resized() override;

    Light light;
};

} // namespace brellis
