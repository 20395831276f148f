/*
 * Paints a unit-square icon path fitted into a 20-point square at the button's centre, in one
 * colour, brightened by 0.25 while hovered. The button takes keyboard focus neither from tabbing
 * nor from clicks.
 */
#include "editor/shell/IconButton.h"

#include "editor/toolkit/Icons.h"

namespace brellis
{

IconButton::IconButton (const juce::String& name, juce::Path unitIcon, juce::Colour colourToUse, const juce::String& tooltip)
    : juce::Button (name), icon (std::move (unitIcon)), colour (colourToUse)
{
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void IconButton::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    const auto box = getLocalBounds().toFloat().withSizeKeepingCentre (iconSize, iconSize);
    g.setColour (isHighlighted ? colour.brighter (hoverBrightening) : colour);
    g.fillPath (Icons::fitted (icon, box));
}

} // namespace brellis
