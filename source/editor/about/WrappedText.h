#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** Text that wraps at word boundaries onto as many lines as its width needs, drawn from
    the top leading corner. It lets clicks through. */
class WrappedText : public juce::Component
{
public:
    WrappedText (juce::String text, juce::Font font, juce::Colour colour);

    const juce::String& getText() const noexcept { return text; }

    /** The height the text needs at the width. */
    float heightForWidth (float width) const;

    void paint (juce::Graphics&) override;

private:
    juce::TextLayout layoutFor (float width) const;

    juce::String text;
    juce::Font font;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrappedText)
};

} // namespace brellis
