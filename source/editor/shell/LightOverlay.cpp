#include "editor/shell/LightOverlay.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

juce::ColourGradient LightOverlay::gradient (juce::Rectangle<float> bounds)
{
    const auto stops = Palette::light();
    juce::ColourGradient g (stops.front().colour, bounds.getBottomLeft(), stops.back().colour, bounds.getTopRight(), false);

    for (size_t i = 1; i + 1 < stops.size(); ++i)
        g.addColour (stops[i].location, stops[i].colour);

    return g;
}

void LightOverlay::paintLayer (juce::Graphics& g)
{
    g.setGradientFill (gradient (getLocalBounds().toFloat()));
    g.fillAll();
}

} // namespace brellis
