/*
 * Lays the grid lines over the indicator, both filling the view. setNumChannels passes the count
 * to the indicator, rebuilds the line positions and re-runs resized so the line width follows the
 * bar width.
 */
#include "visualisation/LevelMeterView.h"

#include "visualisation/DecibelScales.h"
#include "visualisation/TiledComponentImage.h"
#include "visualisation/VisualisationColours.h"

namespace brellis::LevelMeter
{

LevelMeterView::LevelMeterView (const LevelsProvider& source, int n)
    : numChannels (std::max (0, n)),
      indicator (source, numChannels),
      gridLines ({}, horizontalLines(), 0.0f, VisualisationColours::systemGray)
{
    setOpaque (true);
    addAndMakeVisible (indicator);
    addAndMakeVisible (gridLines);
    gridLines.setCachedComponentImage (new TiledComponentImage (gridLines)); // the lines stay; the bars beneath them move
    setNumChannels (numChannels);
}

std::vector<float> LevelMeterView::verticalLines (int n)
{
    std::vector<float> lines;

    // n = 2 gives 0, 0.5 and 1; an n of 0 or less gives no lines.
    for (int i = 0; i <= n && n > 0; ++i)
        lines.push_back (static_cast<float> (i) / static_cast<float> (n));

    return lines;
}

std::vector<float> LevelMeterView::horizontalLines()
{
    // The top, the 0 dB position on the meter's dB scale, and the bottom.
    return { 0.0f, static_cast<float> (LevelMeterDecibelsToRelativePositions().convert (0.0f)), 1.0f };
}

void LevelMeterView::setNumChannels (int n)
{
    numChannels = std::max (0, n);
    indicator.setNumChannels (numChannels);
    indicator.setVisible (numChannels >= 1);
    gridLines.setVisible (numChannels >= 1); // a meter without channels has no width and no grid
    gridLines.setLines (verticalLines (numChannels), horizontalLines());
    resized();
}

void LevelMeterView::paint (juce::Graphics& g)
{
    g.fillAll (VisualisationColours::meterBackground);
}

void LevelMeterView::resized()
{
    indicator.setBounds (getLocalBounds());
    gridLines.setBounds (getLocalBounds());

    if (numChannels >= 1)
        gridLines.setLineWidth (static_cast<float> (getWidth()) / static_cast<float> (numChannels) * gridLineWidthPerBarWidth);
}

} // namespace brellis::LevelMeter
