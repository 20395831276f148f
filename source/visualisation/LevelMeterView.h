#pragma once

#include "visualisation/GridLines.h"
#include "visualisation/IndicatorView.h"

namespace brellis::LevelMeter
{

/** One bar per channel over a #191919 background, with grid lines over the bars at the
    channel borders (both outer edges included) and at +12 dB, 0 dB and the bottom. The
    line width is 0.06 of a bar's width. With 0 channels nothing but the background. */
class LevelMeterView : public juce::Component
{
public:
    static constexpr float gridLineWidthPerBarWidth = 0.06f;

    /** The source must outlive the view. */
    LevelMeterView (const LevelsProvider& levelsProvider, int numChannels);

    void setNumChannels (int numChannels);
    int getNumChannels() const noexcept { return numChannels; }

    /** The numChannels + 1 channel borders 0, 1/n, ..., 1. */
    static std::vector<float> verticalLines (int numChannels);
    static std::vector<float> horizontalLines();

    IndicatorView& getIndicatorView() noexcept { return indicator; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int numChannels;
    IndicatorView indicator;
    GridLines gridLines;
};

} // namespace brellis::LevelMeter
