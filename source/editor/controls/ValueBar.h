#pragma once

#include "editor/toolkit/EasedValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The value bar of a continuous panel: a dark gray track and over it a line stroked with
    a gradient that spans the whole width, trimmed to the value (0..1), all clipped to a
    rounded rectangle of radius lineHeight. A new value moves the trim with an ease-out
    over 0.1 s. */
class ValueBar : public juce::Component
{
public:
    static constexpr float lineHeight = 5.0f;

    explicit ValueBar (juce::Array<juce::Colour> gradientColours);

    /** Moves to the value; the first value is taken at once. */
    void setValue (float newValue);
    float getShownValue() const noexcept { return trim.get(); }
    bool isMoving() const noexcept { return trim.isMoving(); }

    void paint (juce::Graphics&) override;

private:
    juce::Array<juce::Colour> colours;
    EasedValue trim;
    bool hasValue = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBar)
};

} // namespace brellis
