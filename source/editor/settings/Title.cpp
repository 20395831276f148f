/*
 * A bold, white, centred text view at fontSize; idealSize rounds the text's width and the font's
 * height up to whole pixels, so the bar never sizes it too small.
 */
#include "editor/settings/Title.h"

namespace brellis
{

Title::Title (const juce::String& textToShow)
    : TextView (textToShow, font(), juce::Colours::white, juce::Justification::centred)
{
}

juce::Font Title::font()
{
    return juce::Font (fontSize, juce::Font::bold);
}

juce::Point<float> Title::idealSize() const
{
    return { std::ceil (getIdealWidth()), std::ceil (font().getHeight()) };
}

} // namespace brellis
