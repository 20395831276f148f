/*
 * Shows the highest peak the provider publishes and repaints only when its text or colour changes.
 * A single click asks the provider to reset.
 */
#include "visualisation/PeakDBText.h"

#include "visualisation/VisualisationColours.h"

#include <cstdio>
#include <cstring>

namespace brellis
{

PeakDBText::PeakDBText (ObservablePeakDBProvider& source, float size)
    : provider (source), fontSize (size), shown (source.maxPeakDBAfterReset())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    subscription = provider.maxPeakDBPublisher().subscribe ([this] (const float& dB) { peakChanged (dB); });
}

void PeakDBText::writeText (float decibels, TextBuffer& text)
{
    // Written negated so that NaN also falls to "- inf dB". -3.14 gives "-3.1 dB", and 0 gives
    // "+0.0 dB".
    if (! (decibels >= infinityThresholdDB))
        std::snprintf (text.data(), text.size(), "- inf dB");
    else
        std::snprintf (text.data(), text.size(), "%s%.1f dB", decibels >= 0.0f ? "+" : "", static_cast<double> (decibels));
}

juce::String PeakDBText::textFor (float decibels)
{
    TextBuffer text;
    writeText (decibels, text);
    return text.data();
}

juce::Colour PeakDBText::colourFor (float decibels)
{
    return decibels >= 0.0f ? VisualisationColours::systemRed : VisualisationColours::lightGray;
}

void PeakDBText::peakChanged (float decibels)
{
    // Called for every reading of the levels: compared without allocating, repainted
    // only when the text or its colour changes.
    TextBuffer now, before;
    writeText (decibels, now);
    writeText (shown, before);
    const auto changed = std::strcmp (now.data(), before.data()) != 0 || colourFor (decibels) != colourFor (shown);
    // Stored even when the screen does not change, so the next comparison is made against the
    // latest reading.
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
    // A double click does not reset, and a drag that ends here does not count as a click.
    if (e.mouseWasClicked() && e.getNumberOfClicks() == 1)
        provider.resetPeaks();
}

} // namespace brellis
