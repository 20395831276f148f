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

void LevelMeterArea::setLabelOverhang (int overhang)
{
    labelOverhang = std::max (0, overhang);
    resized();
}

void LevelMeterArea::resized()
{
    const auto frame = getLocalBounds().reduced (labelOverhang);
    const auto rowWidth = peakDBTextWidth + columnSpacing + juce::roundToInt (YTickLabels::defaultWidth);
    auto row = frame.withSizeKeepingCentre (rowWidth, frame.getHeight());

    auto left = row.removeFromLeft (peakDBTextWidth);
    row.removeFromLeft (columnSpacing);

    peakText.setBounds (left.removeFromTop (peakDBTextHeight));
    meter.setBounds (left.withSizeKeepingCentre (std::min (left.getWidth(), levelMeterWidth (numChannels)), left.getHeight()));

    // The scale spans the bars' height, its labels centred on their levels. Its column
    // runs the area's whole height: up into the readout's row for the +12 label, down
    // into the overhang for the -60 one.
    scale.setBounds (row.getX(), 0, row.getWidth(), getHeight());
    scale.setPlotInsets (static_cast<float> (meter.getY()), static_cast<float> (getHeight() - meter.getBottom()));
}

} // namespace brellis
