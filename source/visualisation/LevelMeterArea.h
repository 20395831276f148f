#pragma once

#include "visualisation/LevelMeterView.h"
#include "visualisation/PeakDBText.h"
#include "visualisation/TickLabels.h"

namespace brellis
{

/** A source of both the levels and the highest peak (the output level kernel). */
template <typename Provider>
concept MeterLevelsSource = std::derived_from<Provider, LevelsProvider> && std::derived_from<Provider, ObservablePeakDBProvider>;

/** The output meter column: the peak readout on top, the bars below it and the level
    scale at their right. Follows the source's channel count; a meter of 0 channels has
    no width. */
class LevelMeterArea : public juce::Component
{
public:
    static constexpr int peakDBTextWidth = 60;
    static constexpr int peakDBTextHeight = 28;
    static constexpr float peakDBTextFontSize = 12.0f;
    static constexpr int columnSpacing = 8;
    static constexpr int narrowBarsFromChannels = 5;
    static constexpr int wideBarWidth = 8;
    static constexpr int narrowBarWidth = 3;

    /** The source must outlive the area. */
    template <MeterLevelsSource Provider>
    explicit LevelMeterArea (Provider& levelsProvider)
        : LevelMeterArea (static_cast<LevelsProvider&> (levelsProvider), static_cast<ObservablePeakDBProvider&> (levelsProvider))
    {
    }

    LevelMeterArea (LevelsProvider& levels, ObservablePeakDBProvider& peaks);

    /** 8 points per channel up to 4 channels, 3 from 5 on. */
    static int levelMeterWidth (int numChannels) noexcept;

    /** The levels of the scale beside the bars. */
    static std::vector<float> scaleDecibels();

    int getNumChannels() const noexcept { return numChannels; }
    void setNumChannels (int n);

    /** The margin around the area that only the scale's labels draw into: the bottom
        label is centred on the bars' bottom edge. */
    void setLabelOverhang (int overhang);

    LevelMeter::LevelMeterView& getLevelMeterView() noexcept { return meter; }
    const YTickLabels& getScale() const noexcept { return scale; }
    PeakDBText& getPeakDBText() noexcept { return peakText; }

    void resized() override;

private:
    int numChannels;
    PeakDBText peakText;
    LevelMeter::LevelMeterView meter;
    YTickLabels scale;
    Subscription channelCountSubscription;
    int labelOverhang = 0;
};

} // namespace brellis
