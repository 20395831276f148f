/*
 * Two label strips for the spectrum plot. XTickLabels writes frequency labels at each frequency's
 * relative x across the plot width, and YTickLabels writes level labels at each level's relative y
 * down the plot height. In both, the plot is the component less its insets, labelFrame works out
 * each label's rectangle and clamps it inside the component, and paint draws every stored value
 * through labelFrame. Neither takes mouse clicks, and changing the insets repaints.
 */
#include "visualisation/TickLabels.h"

#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/SpectrumGrid.h"
#include "visualisation/VisualisationColours.h"

namespace brellis
{

XTickLabels::XTickLabels (float h, std::vector<float> frequencies)
    : height (h), freqs (std::move (frequencies))
{
    // Clicks pass through the labels to the components beneath.
    setInterceptsMouseClicks (false, false);
}

std::vector<float> XTickLabels::defaultFreqs()
{
    return SpectrumGrid::tickFreqs();
}

float XTickLabels::labelCentreX (float frequency, float width)
{
    return frequencyToRelativeX (frequency) * width;
}

void XTickLabels::setPlotInsets (float left, float right)
{
    leftInset = left;
    rightInset = right;
    repaint();
}

// The frame is the text width plus 2 pixels, centred on the frequency's x within the plot, then
// shifted by the left inset. For a 400-wide component with insets of 20, the plot is 360 wide, so
// relative x 0.5 centres at 200. Frames past either edge are moved inside.
juce::Rectangle<float> XTickLabels::labelFrame (float frequency) const
{
    const juce::Font font (height);
    const auto textWidth = font.getStringWidthFloat (SpectrumGrid::freqToLabel (frequency)) + 2.0f;
    const auto plotWidth = static_cast<float> (getWidth()) - leftInset - rightInset;
    const auto centre = leftInset + labelCentreX (frequency, plotWidth);
    const auto frame = juce::Rectangle<float> (textWidth, height).withCentre ({ centre, height * 0.5f });
    return frame.constrainedWithin (getLocalBounds().toFloat());
}

void XTickLabels::paint (juce::Graphics& g)
{
    g.setColour (VisualisationColours::systemGray);
    g.setFont (juce::Font (height));

    for (const auto f : freqs)
        g.drawText (SpectrumGrid::freqToLabel (f), labelFrame (f), juce::Justification::centred, false);
}

// Empty levels fall back to the grid's decibels, and a null mapping falls back to the default
// decibel scale.
YTickLabels::YTickLabels (float size, float w, std::vector<float> levels, DecibelToRelativePos mapping,
                          juce::Justification alignment)
    : fontSize (size),
      width (w),
      decibels (levels.empty() ? SpectrumGrid::gridDecibels() : std::move (levels)),
      decibelToRelativePos (mapping != nullptr ? std::move (mapping)
                                               : [] (float dB) { return static_cast<float> (DecibelsToRelativePositions().convert (dB)); }),
      textAlignment (alignment)
{
    setInterceptsMouseClicks (false, false);
}

void YTickLabels::setPlotInsets (float top, float bottom)
{
    topInset = top;
    bottomInset = bottom;
    repaint();
}

juce::Rectangle<float> YTickLabels::labelFrame (float dB) const
{
    const auto plotHeight = static_cast<float> (getHeight()) - topInset - bottomInset;
    const auto lineHeight = juce::Font (fontSize).getHeight();
    // The label centre is the mapped position times the plot height, offset by the top inset; a
    // frame past the top or bottom is moved inside.
    const auto centreY = topInset + decibelToRelativePos (dB) * plotHeight;
    return juce::Rectangle<float> (width, lineHeight).withCentre ({ width * 0.5f, centreY })
        .constrainedWithin (getLocalBounds().toFloat());
}

void YTickLabels::paint (juce::Graphics& g)
{
    g.setColour (VisualisationColours::systemGray);
    g.setFont (juce::Font (fontSize));

    for (const auto dB : decibels)
        g.drawText (SpectrumGrid::decibelToLabel (dB), labelFrame (dB), textAlignment, false);
}

} // namespace brellis
