/*
 * Lays out the spectrum display and keeps its parts in step: labels, grid, curve and crossover are
 * added at construction, the curve's layer gets a painter for the card and grid behind it, and a
 * timer polls the source's channel count. resized derives the plot rectangle that all plot layers
 * share, and each setter passes its change on to the children that hold it.
 */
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
    // These two are added hidden; updateSourceVisibility at the end of the constructor shows them
    // only if the source has a channel.
    addChildComponent (spectrumPath);
    addChildComponent (freqFilter);

    // The curve's layer lays itself over the card and the grid it hides.
    spectrumPath.setBackdropPainter ([this] (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (backdropColour);
        g.fillRect (area);
        BackgroundGrid::paintGrid (g, area.toFloat());
    });

    // Runs the width curve's update on each of the curve layer's frames, so both move together; a
    // hidden or absent width curve is skipped.
    spectrumPath.onFrame = [this]
    {
        if (widthCurve != nullptr && widthCurve->isVisible())
            widthCurve->update();
    };

    updateSourceVisibility();
    // The channel count is polled every 250 ms, so the curve and crossover appear or vanish within
    // that time of the source changing.
    startTimer (channelCheckIntervalMs);
}

SpectrumAnalyzerViewWithFreqFilter::~SpectrumAnalyzerViewWithFreqFilter()
{
    stopTimer();
    setLight (nullptr);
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
    // The backdrop painter reads backdropColour, so the curve's layer is told to paint its
    // backdrop anew.
    spectrumPath.invalidateBackdrop();
}

void SpectrumAnalyzerViewWithFreqFilter::setWidthSource (SpectrumProviderWithPublisher* sideSpectrum, CurrentTimeProvider clock)
{
    if (widthCurve != nullptr)
        removeChildComponent (widthCurve.get());

    widthCurve = sideSpectrum != nullptr ? std::make_unique<WidthCurve> (*sideSpectrum, std::move (clock)) : nullptr;

    if (widthCurve != nullptr)
    {
        // A new curve gets the current light and the last plot rectangle, since it did not exist
        // at the last setLight or resized.
        widthCurve->setLight (light);
        addChildComponent (*widthCurve);
        widthCurve->setBounds (plotBounds);
    }

    updateSourceVisibility();
}

void SpectrumAnalyzerViewWithFreqFilter::setWidthVisible (bool shouldBeVisible)
{
    widthVisible = shouldBeVisible;
    updateSourceVisibility();
}

void SpectrumAnalyzerViewWithFreqFilter::setLight (Light* newLight)
{
    light = newLight;
    spectrumPath.setLight (light);
    freqFilter.setLight (light);

    if (widthCurve != nullptr)
        widthCurve->setLight (light);
}

void SpectrumAnalyzerViewWithFreqFilter::timerCallback()
{
    updateSourceVisibility();
}

void SpectrumAnalyzerViewWithFreqFilter::updateSourceVisibility()
{
    // The curve and crossover need at least one channel; the width curve also needs widthVisible,
    // so setWidthVisible (true) alone never shows it.
    const auto hasChannels = spectrumProvider->numChannels() >= 1;
    spectrumPath.setVisible (hasChannels);
    freqFilter.setVisible (hasChannels);

    if (widthCurve != nullptr)
        widthCurve->setVisible (hasChannels && widthVisible);
}

void SpectrumAnalyzerViewWithFreqFilter::setLabelOverhang (int overhang)
{
    labelOverhang = juce::jmax (0, overhang);
    resized();
}

void SpectrumAnalyzerViewWithFreqFilter::resized()
{
    // Example: with an overhang of 4 in a 200 x 100 view, top is round (12 + 8) = 20, the frame is
    // (4, 4, 192, 92) and the plot runs from y = 24 down to 96.
    const auto top = juce::roundToInt (xTickLabelsHeight + spacing);
    const auto left = juce::roundToInt (YTickLabels::defaultWidth + spacing);
    const auto frame = getLocalBounds().reduced (labelOverhang);
    plotBounds = frame.withTrimmedLeft (left).withTrimmedTop (top);

    // The level labels are centred on their levels over the plot's height. Their column
    // runs the view's whole height: up over the spacing for the top label, down into the
    // overhang for the bottom one.
    yTickLabels.setBounds (frame.getX(), 0, juce::roundToInt (YTickLabels::defaultWidth), getHeight());
    // Insets are measured within the label column, which spans the view's height: in the example,
    // 24 above the plot and 100 - 96 = 4 below it.
    yTickLabels.setPlotInsets (static_cast<float> (plotBounds.getY()), static_cast<float> (getHeight() - plotBounds.getBottom()));

    // The frequency labels are centred on their frequencies across the plot's width. Their
    // row runs the view's whole width: over the spacing at the left for the 10 Hz label,
    // into the overhang at the right for the 20 kHz one.
    xTickLabels.setBounds (0, frame.getY(), getWidth(), juce::roundToInt (xTickLabelsHeight));
    xTickLabels.setPlotInsets (static_cast<float> (plotBounds.getX()), static_cast<float> (getWidth() - plotBounds.getRight()));

    backgroundGrid.setBounds (plotBounds);
    spectrumPath.setBounds (plotBounds);
    freqFilter.setBounds (plotBounds);

    if (widthCurve != nullptr)
        widthCurve->setBounds (plotBounds);

    // The backdrop painter draws the grid for the area it is given, so a new size needs a fresh
    // backdrop.
    spectrumPath.invalidateBackdrop();
}

} // namespace brellis
