/*
 * Shows a boolean as a capsule button inside the shared parameter panel layout. The props choose
 * the label and which of two fixed styles the button uses. A click is only forwarded to onClick;
 * the shown value changes only through update().
 */
#include "editor/controls/BoolParameterPanelView.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

BoolParameterPanelView::BoolParameterPanelView (Props propsToUse, juce::Array<juce::Colour> colours)
    : glowingButtonStyle (std::move (colours)),
      borderedButtonStyle { Palette::lightGray(), Palette::systemGray() },
      props (std::move (propsToUse)),
      button (offText, borderedButtonStyle)
{
    addAndMakeVisible (layout);
    button.onClick = [this] { onClick(); };

    // The layout passes the capsule's area, and setCapsuleBounds widens it by the glow margin.
    layout.placeValue = [this] (juce::Rectangle<float> area) { button.setCapsuleBounds (area); };
    layout.setViews (nullptr, &button, [this] { return button.capsuleSize(); }, nullptr);
    applyProps();
}

void BoolParameterPanelView::update (Props newProps)
{
    props = std::move (newProps);
    applyProps();
}

void BoolParameterPanelView::applyProps()
{
    layout.setName (props.name);
    layout.setDescription (props.description);
    layout.setPanelWidth (props.width);

    button.setButtonText (props.value ? onText : offText);

    if (props.value)
        button.setStyle (glowingButtonStyle);
    else
        button.setStyle (borderedButtonStyle);

    // Lays out again because the label changes the capsule's width.
    layout.resized();
}

void BoolParameterPanelView::resized()
{
    layout.setBounds (getLocalBounds());
}

} // namespace brellis
