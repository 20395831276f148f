/*
 * Gives the meter layer its background fill and rebuilds its coordinator whenever the channel
 * count changes.
 */
#include "visualisation/IndicatorView.h"

#include "visualisation/VisualisationColours.h"

namespace brellis::LevelMeter
{

IndicatorView::IndicatorView (const LevelsProvider& source, int n)
    : levelsProvider (source)
{
    setBackdropPainter ([] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (VisualisationColours::meterBackground);
        g.fillRect (area);
    });

    setNumChannels (n);
}

IndicatorView::~IndicatorView()
{
    // Detached here because the base view is destroyed after this class's members, the coordinator
    // among them.
    setDelegate (nullptr);
}

void IndicatorView::setNumChannels (int n)
{
    n = std::max (0, n);

    if (n == numChannels)
        return;

    numChannels = n;
    // Detached before the old coordinator is destroyed.
    setDelegate (nullptr);
    coordinator = n >= 1 ? std::make_unique<Coordinator> (levelsProvider, n) : nullptr;
    setDelegate (coordinator.get());
}

} // namespace brellis::LevelMeter
