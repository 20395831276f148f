#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brellis
{

/** Vertical and horizontal lines at relative positions across the component, stroked
    as one path. Draws nothing when given no size. */
class GridLines : public juce::Component
{
public:
    static constexpr float defaultLineWidth = 1.0f;

    GridLines (std::vector<float> verticalLines, std::vector<float> horizontalLines,
               float lineWidth = defaultLineWidth, juce::Colour lineColor = juce::Colours::white);

    void setLines (std::vector<float> verticalLines, std::vector<float> horizontalLines);
    void setLineWidth (float newWidth);

    void paint (juce::Graphics&) override;

    /** The drawing itself, for views that lay the same lines into an image of their own. */
    static void paintLines (juce::Graphics& g, juce::Rectangle<float> area,
                            const std::vector<float>& verticalLines, const std::vector<float>& horizontalLines,
                            float lineWidth, juce::Colour lineColor);

private:
    std::vector<float> verticalLines, horizontalLines;
    float lineWidth;
    juce::Colour lineColor;
};

/** The spectrum's grid: a line at each of the 29 grid frequencies and the 5 grid levels,
    system gray, half a point wide. */
class BackgroundGrid : public GridLines
{
public:
    static constexpr float defaultLineWidth = 0.5f;

    BackgroundGrid();

    /** The same lines, for a layer that lays them beneath itself. */
    static void paintGrid (juce::Graphics& g, juce::Rectangle<float> area);
};

} // namespace brellis
