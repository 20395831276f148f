/*
 * Lays out word-wrapped text from the top-left corner at a given width, both to measure the height
 * it needs and to paint it. The layout is rebuilt on every call and never cached.
 */
#include "editor/about/WrappedText.h"

namespace brellis
{

WrappedText::WrappedText (juce::String textToShow, juce::Font fontToUse, juce::Colour colourToUse)
    : text (std::move (textToShow)), font (fontToUse), colour (colourToUse)
{
    setInterceptsMouseClicks (false, false);
}

juce::TextLayout WrappedText::layoutFor (float width) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, font, colour);

    juce::TextLayout layout;
    // The width is at least 1, so a view of zero width still gets a layout.
    layout.createLayout (s, juce::jmax (1.0f, width));
    return layout;
}

float WrappedText::heightForWidth (float width) const
{
    // The result is never less than one font line, so empty text still takes a line's height, and
    // it is rounded up to whole pixels.
    return std::ceil (juce::jmax (layoutFor (width).getHeight(), font.getHeight()));
}

void WrappedText::paint (juce::Graphics& g)
{
    layoutFor ((float) getWidth()).draw (g, getLocalBounds().toFloat());
}

} // namespace brellis
