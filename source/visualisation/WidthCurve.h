#pragma once

#include "visualisation/Light.h"
#include "visualisation/SoftwareLayerView.h"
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
    reads the levels. The line is drawn then, column by column, into an image at the
    display's pixel scale, which paint() only lays over what is beneath. Only where the line
    moved is repainted: the segments whose ends changed, where they were and where they are
    now, gathered in the spectrum curve's bands of columns (one rectangle per band, which
    joins the spectrum's rectangle in the same band), and only the image's rows that hold
    the line are laid. Message thread. */
class WidthCurve : public juce::Component,
                   private Light::Listener
{
public:
    static constexpr float lineThickness = 1.5f;
    /** In physical pixels, as the spectrum curve beneath repaints. */
    static constexpr int repaintBandWidth = SoftwareLayerView::repaintBandWidth;

    /** The source must outlive the view. */
    explicit WidthCurve (SpectrumProviderWithPublisher& sideSpectrum,
                         CurrentTimeProvider currentTimeProvider = getCurrentTime);
    ~WidthCurve() override;

    /** The light of the lit view beneath, which the line is drawn for; null: none. It must
        outlive this view or be replaced first. */
    void setLight (Light* light);

    /** Reads the levels and repaints what changed; returns whether the line moved. */
    bool update();

    /** The line's points in this view's coordinates, one per bin or pixel column; a point
        whose y is not a number is a gap. */
    const std::vector<juce::Point<float>>& getPoints() const noexcept { return current; }

    /** The areas the last update that moved the line asked to be repainted. */
    const std::vector<juce::Rectangle<int>>& getLastRepaintAreas() const noexcept { return repaintAreas; }

    /** The line as drawn, in physical pixels. */
    const juce::Image& getImage() const noexcept { return image; }

    /** The colour of the line: the palette's primary light. */
    static juce::Colour lineColour();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buildPoints (std::vector<juce::Point<float>>& points);
    void gatherRepaintAreas (const std::vector<juce::Point<float>>& before, const std::vector<juce::Point<float>>& after);
    void drawLine();
    void lightChanged() override;

    SpectrumAnalyzerKernel kernel;
    std::vector<float> levels, xPositions;
    double xPositionsSampleRate = 0.0;
    std::vector<juce::Point<float>> current, next;
    std::vector<juce::Rectangle<int>> repaintAreas;
    std::vector<juce::Rectangle<float>> bands;
    juce::Image image;
    Light* light = nullptr;
    juce::Image lightImage; // the light over the image, while lit
    std::vector<std::pair<int, int>> columnRows; // first and last row each column's line covers
    juce::Point<float> lightOrigin;
    float lightScale = 0.0f;
    float pixelScale = 1.0f, imageScale = 1.0f;
    int drawnFirstRow = 0, drawnLastRow = -1; // the rows the line in the image covers
    bool sizeChanged = true;
};

} // namespace brellis
