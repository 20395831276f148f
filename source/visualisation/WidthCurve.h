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
    It draws nothing by itself: update() is called once per frame of the spectrum curve,
    reads the levels and repaints only the area the line covers now or covered last time,
    and only when the line moved. Message thread. */
class WidthCurve : public juce::Component
{
public:
    static constexpr float lineThickness = 1.5f;

    /** The source must outlive the view. */
    explicit WidthCurve (SpectrumProviderWithPublisher& sideSpectrum,
                         CurrentTimeProvider currentTimeProvider = getCurrentTime);

    /** Reads the levels and repaints what changed; returns whether the line moved. */
    bool update();

    const juce::Path& getPath() const noexcept { return path; }

    /** The colour of the line: the palette's primary light. */
    static juce::Colour lineColour();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buildPoints();

    SpectrumAnalyzerKernel kernel;
    std::vector<float> levels, xPositions;
    double xPositionsSampleRate = 0.0;
    std::vector<juce::Point<float>> points, previousPoints; // NaN y: a break in the line
    juce::Path path;
    juce::Rectangle<int> pathArea;
    bool sizeChanged = true;
};

} // namespace brellis
