#pragma once

#include "analysis/LevelProviders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace brellis
{

/** The highest peak since the last reset: "- inf dB" below -70 dB, otherwise the level
    with one decimal, a "+" from 0 dB on, and " dB"; red from 0 dB, light gray below.
    A click resets the peak. */
class PeakDBText : public juce::Component
{
public:
    static constexpr float defaultFontSize = 14.0f;
    static constexpr float infinityThresholdDB = -70.0f;

    /** The provider must outlive the view. */
    explicit PeakDBText (ObservablePeakDBProvider& provider, float fontSize = defaultFontSize);

    static juce::String textFor (float decibels);
    static juce::Colour colourFor (float decibels);

    juce::String getText() const { return textFor (shown); }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    using TextBuffer = std::array<char, 32>;

    /** The text for a level, written without allocating. */
    static void writeText (float decibels, TextBuffer& text);

    void peakChanged (float decibels);

    ObservablePeakDBProvider& provider;
    float fontSize;
    float shown;
    Subscription subscription;
};

} // namespace brellis
