/*
 * Strokes grid lines at fractions of an area as a single path, either as a component or through
 * static painters for other views' images.
 */
#include "visualisation/GridLines.h"

#include "visualisation/SpectrumGrid.h"
#include "visualisation/VisualisationColours.h"

namespace brellis
{

GridLines::GridLines (std::vector<float> vertical, std::vector<float> horizontal, float width, juce::Colour colour)
    : verticalLines (std::move (vertical)), horizontalLines (std::move (horizontal)), lineWidth (width), lineColor (colour)
{
    setInterceptsMouseClicks (false, false);
}

void GridLines::setLines (std::vector<float> vertical, std::vector<float> horizontal)
{
    verticalLines = std::move (vertical);
    horizontalLines = std::move (horizontal);
    repaint();
}

void GridLines::setLineWidth (float newWidth)
{
    lineWidth = newWidth;
    repaint();
}

void GridLines::paint (juce::Graphics& g)
{
    paintLines (g, getLocalBounds().toFloat(), verticalLines, horizontalLines, lineWidth, lineColor);
}

void GridLines::paintLines (juce::Graphics& g, juce::Rectangle<float> area,
                            const std::vector<float>& vertical, const std::vector<float>& horizontal,
                            float width, juce::Colour colour)
{
    // Also returns for a NaN width, because NaN fails width > 0.
    if (area.isEmpty() || ! (width > 0.0f))
        return;

    juce::Path lines;

    for (const auto x : vertical)
    {
        // A position of 0.5 in an area 200 wide starting at x 10 draws at x 110; positions outside
        // 0..1 land outside the area.
        lines.startNewSubPath (area.getX() + x * area.getWidth(), area.getY());
        lines.lineTo (area.getX() + x * area.getWidth(), area.getBottom());
    }

    for (const auto y : horizontal)
    {
        lines.startNewSubPath (area.getX(), area.getY() + y * area.getHeight());
        lines.lineTo (area.getRight(), area.getY() + y * area.getHeight());
    }

    // Butt caps end each line at the area's edges instead of overhanging by half the width.
    juce::PathStrokeType stroke (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (colour);
    g.strokePath (lines, stroke);
}

// Inside this class, defaultLineWidth is BackgroundGrid's 0.5, not GridLines' 1.0.
BackgroundGrid::BackgroundGrid()
    : GridLines (SpectrumGrid::verticalLinePositions(), SpectrumGrid::horizontalLinePositions(),
                 defaultLineWidth, VisualisationColours::systemGray)
{
}

void BackgroundGrid::paintGrid (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Built once on the first call and reused by every later call.
    static const auto vertical = SpectrumGrid::verticalLinePositions();
    static const auto horizontal = SpectrumGrid::horizontalLinePositions();
    paintLines (g, area, vertical, horizontal, defaultLineWidth, VisualisationColours::systemGray);
}

} // namespace brellis
