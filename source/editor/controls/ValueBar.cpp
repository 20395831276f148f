/*
 * Paints a bar whose gradient line is trimmed to an eased value: setValue feeds the EasedValue,
 * its onChange repaints, and paint reads its current value.
 */
#include "editor/controls/ValueBar.h"

#include "editor/toolkit/Drawing.h"
#include "editor/toolkit/Palette.h"

namespace brellis
{

ValueBar::ValueBar (juce::Array<juce::Colour> gradientColours) : colours (std::move (gradientColours))
{
    setInterceptsMouseClicks (false, false);
    trim.onChange = [this] { repaint(); };
}

void ValueBar::setValue (float newValue)
{
    // The first value jumps so the bar does not ease in from the eased value's start; later values
    // ease toward their target.
    if (! hasValue)
    {
        hasValue = true;
        trim.jumpTo (newValue);
    }
    else
    {
        trim.setTarget (newValue);
    }
}

void ValueBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth();
    const auto y = bounds.getCentreY();

    g.reduceClipRegion (roundedRectangle (bounds, lineHeight));

    g.setColour (Palette::darkGray());
    g.fillRect (bounds);

    juce::Path line;
    line.startNewSubPath (bounds.getX(), y);
    line.lineTo (bounds.getX() + w, y);

    g.setGradientFill (makeLinearGradient (colours, { bounds.getX(), y }, { bounds.getRight(), y }));
    // The gradient spans the full width, so the trim reveals only its left part, up to the shown
    // value.
    g.strokePath (trimmedPath (line, 0.0f, trim.get()), juce::PathStrokeType (lineHeight));
}

} // namespace brellis
