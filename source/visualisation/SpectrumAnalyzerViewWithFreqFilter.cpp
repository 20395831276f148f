#include "visualisation/SpectrumAnalyzerViewWithFreqFilter.h"

#include "visualisation/VisualisationColours.h"

namespace brellis
{

SpectrumAnalyzerViewWithFreqFilter::SpectrumAnalyzerViewWithFreqFilter (SpectrumProvider& source,
                                                                        std::shared_ptr<ObservableAudioParameterFloat> freq)
    : spectrumProvider (&source),
      backdropColour (VisualisationColours::cardBackground),
      yTickLabels (YTickLabels::defaultFontSize, YTickLabels::defaultWidth, {}, nullptr, juce::Justification::centredRight),
      xTickLabels (xTickLabelsHeight),
      spectrumPath (source, SpectrumAnalyzerDrawMode::fill, pathStartColor, pathEndColor),
      freqFilter (std::move (freq))
{
    addAndMakeVisible (yTickLabels);
    addAndMakeVisible (xTickLabels);
    addAndMakeVisible (backgroundGrid);
    addChildComponent (spectrumPath);
    addChildComponent (freqFilter);

    // The curve's layer lays itself over the card and the grid it hides.
    spectrumPath.setBackdropPainter ([this] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (backdropColour);
        g.fillRect (area);
        BackgroundGrid::paintGrid (g, area.toFloat());
    });

    updateSourceVisibility();
    startTimer (channelCheckIntervalMs);
}

SpectrumAnalyzerViewWithFreqFilter::~SpectrumAnalyzerViewWithFreqFilter()
{
    stopTimer();
}

void SpectrumAnalyzerViewWithFreqFilter::setSpectrumProvider (SpectrumProvider& newSource)
{
    spectrumProvider = &newSource;
    spectrumPath.setSpectrumProvider (newSource);
    updateSourceVisibility();
}

void SpectrumAnalyzerViewWithFreqFilter::setParameter (std::shared_ptr<ObservableAudioParameterFloat> freq)
{
    freqFilter.setParameter (std::move (freq));
}

void SpectrumAnalyzerViewWithFreqFilter::setBackdropColour (juce::Colour colour)
{
    backdropColour = colour;
    spectrumPath.invalidateBackdrop();
}

void SpectrumAnalyzerViewWithFreqFilter::timerCallback()
{
    updateSourceVisibility();
}

void SpectrumAnalyzerViewWithFreqFilter::updateSourceVisibility()
{
    const auto hasChannels = spectrumProvider->numChannels() >= 1;
    spectrumPath.setVisible (hasChannels);
    freqFilter.setVisible (hasChannels);
}

void SpectrumAnalyzerViewWithFreqFilter::resized()
{
    const auto top = juce::roundToInt (xTickLabelsHeight + spacing);
    const auto left = juce::roundToInt (YTickLabels::defaultWidth + spacing);
    auto bounds = getLocalBounds();

    // The level labels span the plot's height; their column reaches up over the spacing so
    // that the top label can be centred on the plot's top edge.
    yTickLabels.setBounds (bounds.withWidth (juce::roundToInt (YTickLabels::defaultWidth)));
    yTickLabels.setPlotInsets (static_cast<float> (top), 0.0f);

    // The labels above the plot are centred on their frequencies; the row reaches over the
    // spacing at the left so that the 10 Hz label can be centred on the plot's edge.
    plotBounds = bounds.withTrimmedLeft (left).withTrimmedTop (top);
    xTickLabels.setBounds (0, 0, getWidth(), juce::roundToInt (xTickLabelsHeight));
    xTickLabels.setPlotInsets (static_cast<float> (left), 0.0f);

    backgroundGrid.setBounds (plotBounds);
    spectrumPath.setBounds (plotBounds);
    freqFilter.setBounds (plotBounds);
    spectrumPath.invalidateBackdrop();
}

} // namespace brellis
