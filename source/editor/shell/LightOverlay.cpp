/*
 * Paints the palette's light gradient as a cached layer and gives the same drawing to the Light,
 * so lit views can lay it over their own pixels. While the light is enabled, the areas of those
 * views are clipped out of the layer.
 */
#include "editor/shell/LightOverlay.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

LightOverlay::LightOverlay()
    : light (*this, [] (juce::Graphics& g, juce::Rectangle<float> bounds)
             {
                 g.setGradientFill (gradient (bounds));
                 g.fillRect (bounds);
             })
{
}

juce::ColourGradient LightOverlay::gradient (juce::Rectangle<float> bounds)
{
    const auto stops = Palette::light();
    // The first and last stops are the ends, from bottom-left to top-right; this needs at least
    // one stop.
    juce::ColourGradient g (stops.front().colour, bounds.getBottomLeft(), stops.back().colour, bounds.getTopRight(), false);

    // Only the inner stops are added; with two stops the loop adds none.
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        g.addColour (stops[i].location, stops[i].colour);

    return g;
}

void LightOverlay::paintLayer (juce::Graphics& g)
{
    g.setGradientFill (gradient (getLocalBounds().toFloat()));
    g.fillAll();
}

void LightOverlay::excludeFromLaying (juce::Graphics& g)
{
    if (light.isEnabled())
        for (const auto& area : light.litAreas())
            g.excludeClipRegion (area);
}

void LightOverlay::resized()
{
    // The base class handles the resize first, then the light hears that its covered area changed.
    CachedLayer::resized();
    light.coveredResized();
}

} // namespace brellis
