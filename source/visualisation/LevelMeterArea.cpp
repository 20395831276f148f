#include "visualisation/LevelMeterArea.h"

#include "visualisation/DecibelScales.h"

namespace brellis
{

LevelMeterArea::LevelMeterArea (LevelsProvider& levels, ObservablePeakDBProvider& peaks)
    : numChannels (levels.numChannelsPublisher() != nullptr ? std::max (0, levels.numChannels().value_or (0)) : 0),
      peakText (peaks, peakDBTextFontSize),
      meter (levels, numChannels),
      scale (YTickLabels::defaultFontSize, YTickLabels::defaultWidth, scaleDecibels(),
             [] (float dB) { return static_cast<float> (LevelMeterDecibelsToRelativePositions().convert (dB)); },
             juce::Justification::centredLeft)
{
    addAndMakeVisible (peakText);
    addAndMakeVisible (meter);
    addAndMakeVisible (scale);

    // A source without a stream of channel counts shows no meter.
    if (auto* counts = levels.numChannelsPublisher())
        channelCountSubscription = counts->subscribe ([this] (const int& n) { setNumChannels (n); });
}

int LevelMeterArea::levelMeterWidth (int n) noexcept
{
    return std::max (0, n) * (n >= narrowBarsFromChannels ? narrowBarWidth : wideBarWidth);
}

std::vector<float> LevelMeterArea::scaleDecibels()
{
    return { -60.0f, -48.0f, -36.0f, -24.0f, -12.0f, 0.0f, 12.0f };
}

void LevelMeterArea::setNumChannels (int n)
{
    n = std::max (0, n);

    if (n == numChannels)
        return;

    numChannels = n;
    meter.setNumChannels (n);
    resized();
}

void LevelMeterArea::resized()
{
    const auto rowWidth = peakDBTextWidth + columnSpacing + juce::roundToInt (YTickLabels::defaultWidth);
    auto row = getLocalBounds().withSizeKeepingCentre (rowWidth, getHeight());

    auto left = row.removeFromLeft (peakDBTextWidth);
    row.removeFromLeft (columnSpacing);

    peakText.setBounds (left.removeFromTop (peakDBTextHeight));
    meter.setBounds (left.withSizeKeepingCentre (std::min (left.getWidth(), levelMeterWidth (numChannels)), left.getHeight()));

    // The scale spans the bars' height; its column reaches up into the readout's row so
    // that the +12 label can be centred on the bars' top edge.
    scale.setBounds (row);
    scale.setPlotInsets (static_cast<float> (peakDBTextHeight), 0.0f);
}

} // namespace brellis
