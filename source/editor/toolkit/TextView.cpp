/*
 * Draws one line of text in a stored font, colour and justification, repainting when a setter
 * changes them. Whether it catches clicks is recomputed by updateMouseInput whenever the tooltip
 * or the click callback changes, so bare text passes clicks to the component beneath.
 */
#include "editor/toolkit/TextView.h"

namespace brellis
{

TextView::TextView (juce::String textToShow, juce::Font fontToUse, juce::Colour colourToUse, juce::Justification justificationToUse)
    : text (std::move (textToShow)), font (fontToUse), colour (colourToUse), justification (justificationToUse)
{
    updateMouseInput();
}

void TextView::setText (const juce::String& newText)
{
    // Equal text skips the repaint; setFont and setJustification repaint every time.
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void TextView::setFont (juce::Font newFont)
{
    font = newFont;
    repaint();
}

void TextView::setColour (juce::Colour newColour)
{
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void TextView::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void TextView::setTooltip (const juce::String& newTooltip)
{
    juce::SettableTooltipClient::setTooltip (newTooltip);
    updateMouseInput();
}

void TextView::setOnClick (std::function<void()> callback)
{
    onClick = std::move (callback);
    updateMouseInput();
}

float TextView::getIdealWidth() const
{
    return font.getStringWidthFloat (text);
}

void TextView::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, getLocalBounds().toFloat(), justification, false);
}

void TextView::mouseUp (const juce::MouseEvent& e)
{
    // mouseWasClicked is false after a drag, so dragging across the text does not fire the
    // callback.
    if (onClick != nullptr && e.mouseWasClicked())
        onClick();
}

void TextView::updateMouseInput()
{
    const auto takesInput = onClick != nullptr || getTooltip().isNotEmpty();
    setInterceptsMouseClicks (takesInput, false);
}

} // namespace brellis
