#pragma once

#include "bridge/WidthAnalyzer.h"
#include "editor/toolkit/EasedValue.h"
#include "visualisation/FrameClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The low band's correlation before and after: a horizontal scale from -1 (opposite
    phase) through 0 (unrelated channels) to +1 (mono), the input's marker above it and
    the output's below, and the readings as text ("In -0.98" at the left, "Out +1.00" at
    the right; "In --" while there is no reading). It sits in a parameter card slot and
    uses the panels' insets, colours and fonts.

    The readings are taken to two decimals, at most ten times a second; a marker glides to
    a new one with the eased value's ease-out. The strip moves on the live views' frame
    clock, so that its repaints join theirs in one paint of the window. Only what changes
    is repainted: a reading's text when it changes, a marker's box where it was and where it
    is when it reaches another pixel. */
class CorrelationStrip : public juce::Component,
                         public juce::SettableTooltipClient,
                         private FrameClock::Listener
{
public:
    static constexpr float height = 58.0f;
    static constexpr float verticalPadding = 10.0f;
    static constexpr float horizontalInset = 15.0f;
    static constexpr float textHeight = 18.0f;
    static constexpr float barThickness = 5.0f;
    static constexpr float markerSize = 9.0f;
    static constexpr float endLabelWidth = 22.0f;
    static constexpr float endLabelGap = 3.0f;
    static constexpr float tickHeight = 11.0f;
    static constexpr double showsPerSecond = 10.0;

    static constexpr const char* tooltipText = "Low-band correlation of the input (In, above the scale) and the output (Out, below it)"
                                               ", measured through the crossover's low-pass over the non-LFE channels.\n\n"
                                               "+1: mono. 0: unrelated channels. -1: opposite phase.";

    /** The analyser must outlive the strip. */
    explicit CorrelationStrip (WidthAnalyzer& analyzer);
    ~CorrelationStrip() override;

    /** "In -0.98", "Out +1.00", "In --" without a reading. */
    static juce::String readingText (const juce::String& name, std::optional<float> reading);

    /** A reading as it is shown: to two decimals, within [-1, 1]. */
    static std::optional<float> quantise (std::optional<float> reading);

    /** What the strip shows now (quantised). */
    const WidthReadings& getShown() const noexcept { return shown; }
    bool isGliding() const noexcept { return inputMarker.isMoving() || outputMarker.isMoving(); }

    /** The scale's extent and the markers' centres, in the strip's coordinates. */
    juce::Rectangle<float> barBounds() const;
    std::optional<juce::Point<float>> inputMarkerCentre() const;
    std::optional<juce::Point<float>> outputMarkerCentre() const;

    static juce::Colour inputColour();
    static juce::Colour outputColour();

    void paint (juce::Graphics&) override;

private:
    void frameClockTicked() override;
    void show (const WidthReadings& readings);
    juce::Rectangle<float> textRow() const;
    juce::Rectangle<int> markerBox (std::optional<juce::Point<float>> centre) const;
    juce::Rectangle<int> textBox (const juce::String& before, const juce::String& after, bool atLeft) const;
    float xFor (float correlation) const;

    WidthReadings shown;
    double lastShownTime = 0.0;
    EasedValue inputMarker { 0.0f, EasedValue::Stepping::byOwner }, outputMarker { 0.0f, EasedValue::Stepping::byOwner };
    juce::Rectangle<int> paintedInputMarker, paintedOutputMarker;
    struct PaintedText
    {
        bool isValid = false;
        std::optional<float> reading;
        juce::String text;
        juce::Rectangle<int> box; // where the text is drawn
    };
    PaintedText paintedInputText, paintedOutputText;
    juce::SharedResourcePointer<FrameClock> frameClock;
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorrelationStrip)
};

} // namespace brellis
