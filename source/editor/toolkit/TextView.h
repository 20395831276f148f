#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellis
{

/** One line of text. It takes mouse input only when it has a tooltip or a click
    callback, so plain text lets clicks through to what lies under it. */
class TextView : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    TextView (juce::String text = {}, juce::Font font = juce::Font (14.0f), juce::Colour colour = juce::Colours::white,
              juce::Justification justification = juce::Justification::centredLeft);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void setFont (juce::Font newFont);
    void setColour (juce::Colour newColour);
    void setJustification (juce::Justification newJustification);
    void setTooltip (const juce::String& newTooltip) override;

    /** Called on the release of a click (any number of clicks). */
    void setOnClick (std::function<void()> callback);

    /** The width the text needs in its font. */
    float getIdealWidth() const;

    juce::Colour getColour() const noexcept { return colour; }

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void updateMouseInput();

    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Justification justification;
    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextView)
};

} // namespace brellis
