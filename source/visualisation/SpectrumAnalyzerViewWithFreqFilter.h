#pragma once

#include "visualisation/FreqFilter.h"
#include "visualisation/GridLines.h"
#include "visualisation/SpectrumPath.h"
#include "visualisation/TickLabels.h"
#include "visualisation/WidthCurve.h"

namespace brellis
{

/** The spectrum display: level labels at the left, frequency labels above, and the plot
    with its grid, the spectrum curve and the crossover. The curve and the crossover are
    shown only while the source reports at least one channel; grid and labels always.

    It fills whatever bounds it is given, less the label overhang: in a frame of W x H the
    plot is (W - 36) x (H - 20). The labels are centred on their grid lines; those at the
    plot's right and bottom edges reach beyond the frame, into the overhang. */
class SpectrumAnalyzerViewWithFreqFilter : public juce::Component,
                                           private juce::Timer
{
public:
    static constexpr float xTickLabelsHeight = 12.0f;
    static constexpr float spacing = 8.0f;
    static constexpr int channelCheckIntervalMs = 250;

    inline static const juce::Colour pathStartColor = juce::Colours::white;
    inline static const juce::Colour pathEndColor = juce::Colour (0xffffb341).withAlpha (0.3f);

    /** The source must outlive the view or be replaced first. */
    SpectrumAnalyzerViewWithFreqFilter (SpectrumProvider& spectrumProvider,
                                        std::shared_ptr<ObservableAudioParameterFloat> freq);
    ~SpectrumAnalyzerViewWithFreqFilter() override;

    /** A rebuild of the screen may hand over a new source or parameter model; the curve's
        layer is kept. */
    void setSpectrumProvider (SpectrumProvider& newSource);
    void setParameter (std::shared_ptr<ObservableAudioParameterFloat> freq);

    /** The colour of the card beneath the plot, which the curve is blended over. */
    void setBackdropColour (juce::Colour colour);

    /** Lays the width curve of a side spectrum over the crossover shape (it moves with the
        spectrum curve's frames); null removes it. The source must outlive the view or be
        replaced first. The clock paces the curve's fall. */
    void setWidthSource (SpectrumProviderWithPublisher* sideSpectrum, CurrentTimeProvider clock = getCurrentTime);
    void setWidthVisible (bool shouldBeVisible);

    /** Makes the plot a lit view of the given light (see Light): the curve's layer lays the
        light over its pixels and the crossover and the width curve are drawn for it. Null
        leaves the light to the overlay. The light must outlive the view or be replaced. */
    void setLight (Light* light);
    WidthCurve* getWidthCurve() const noexcept { return widthCurve.get(); }

    /** The margin around the frame that only the labels draw into. */
    void setLabelOverhang (int overhang);
    int getLabelOverhang() const noexcept { return labelOverhang; }

    juce::Rectangle<int> getPlotBounds() const noexcept { return plotBounds; }
    const XTickLabels& getXTickLabels() const noexcept { return xTickLabels; }
    const YTickLabels& getYTickLabels() const noexcept { return yTickLabels; }
    SpectrumPath& getSpectrumPath() noexcept { return spectrumPath; }
    FreqFilter& getFreqFilter() noexcept { return freqFilter; }

    void resized() override;

private:
    void timerCallback() override;
    void updateSourceVisibility();

    SpectrumProvider* spectrumProvider;
    juce::Colour backdropColour;
    YTickLabels yTickLabels;
    XTickLabels xTickLabels;
    BackgroundGrid backgroundGrid;
    SpectrumPath spectrumPath;
    FreqFilter freqFilter;
    std::unique_ptr<WidthCurve> widthCurve;
    bool widthVisible = true;
    Light* light = nullptr;
    juce::Rectangle<int> plotBounds;
    int labelOverhang = 0;
};

} // namespace brellis
