#pragma once

#include "visualisation/SpectrumAnalyzerKernel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The width curve over the spectrum: the input's side spectrum as a line, on the main
    curve's scales (bin centre frequencies on the frequency axis, levels on the spectrum's
    level axis) and with its smoothing and return motion (a kernel of its own over the
    side spectrum). Where the side is silent (at the bottom of the scale) no line is drawn.

    The view is transparent and lets every click through to the crossover handle beneath.
    It draws nothing by itself: update() is called once per frame of the spectrum curve and
    reads the levels. Only where the line moved is repainted: the segments whose ends
    changed, where they were and where they are now, gathered in bands of columns (one
    rectangle per band, like the spectrum curve's repaint). Message thread. */
class WidthCurve : public juce::Component
{
public:
    static constexpr float lineThickness = 1.5f;
    static constexpr int repaintBandWidth = 64;

    /** The source must outlive the view. */
    explicit WidthCurve (SpectrumProviderWithPublisher& sideSpectrum,
                         CurrentTimeProvider currentTimeProvider = getCurrentTime);

    /** Reads the levels and repaints what changed; returns whether the line moved. */
    bool update();

    const juce::Path& getPath() const noexcept { return path; }

    /** The areas the last update that moved the line asked to be repainted. */
    const std::vector<juce::Rectangle<int>>& getLastRepaintAreas() const noexcept { return repaintAreas; }

    /** The colour of the line: the palette's primary light. */
    static juce::Colour lineColour();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buildPoints();
    void gatherRepaintAreas();

    SpectrumAnalyzerKernel kernel;
    std::vector<float> levels, xPositions;
    double xPositionsSampleRate = 0.0;
    std::vector<juce::Point<float>> points, previousPoints; // NaN y: a break in the line
    juce::Path path;
    std::vector<juce::Rectangle<int>> repaintAreas, bands;
    bool sizeChanged = true;
};

} // namespace brellis
