#include "visualisation/PeakDBText.h"

#include "visualisation/VisualisationColours.h"

#include <cstdio>

namespace brellis
{

PeakDBText::PeakDBText (ObservablePeakDBProvider& source, float size)
    : provider (source), fontSize (size), shown (source.maxPeakDBAfterReset())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    subscription = provider.maxPeakDBPublisher().subscribe ([this] (const float& dB) { peakChanged (dB); });
}

juce::String PeakDBText::textFor (float decibels)
{
    if (! (decibels >= infinityThresholdDB))
        return "- inf dB";

    char text[32];
    std::snprintf (text, sizeof (text), "%s%.1f dB", decibels >= 0.0f ? "+" : "", static_cast<double> (decibels));
    return text;
}

juce::Colour PeakDBText::colourFor (float decibels)
{
    return decibels >= 0.0f ? VisualisationColours::systemRed : VisualisationColours::lightGray;
}

void PeakDBText::peakChanged (float decibels)
{
    const auto changed = textFor (decibels) != textFor (shown) || colourFor (decibels) != colourFor (shown);
    shown = decibels;

    if (changed)
        repaint();
}

void PeakDBText::paint (juce::Graphics& g)
{
    g.setColour (colourFor (shown));
    g.setFont (juce::Font (fontSize));
    g.drawText (textFor (shown), getLocalBounds(), juce::Justification::centred, false);
}

void PeakDBText::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() && e.getNumberOfClicks() == 1)
        provider.resetPeaks();
}

} // namespace brellis
