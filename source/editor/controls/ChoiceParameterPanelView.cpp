/*
 * Shows a choice parameter as a menu button, labelled with the selected value, inside the panel
 * layout. Each click builds a popup menu from props.values, ticks the entry equal to `selected`,
 * and shows it asynchronously. The picked text goes through choose() to onClick. The label changes
 * only when the owner pushes new props with update().
 */
#include "editor/controls/ChoiceParameterPanelView.h"

#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

ChoiceParameterPanelView::MenuButton::MenuButton (CustomMenuStyle styleToUse)
    : juce::Button ("menu"), style (styleToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

juce::Point<float> ChoiceParameterPanelView::MenuButton::preferredSize() const
{
    const auto font = TolvaneLookAndFeel::bodyFont();
    // For example, a label 40.3 wide gives 41 + 6 + 6 + 12 = 65 wide. The height is the rounded-up
    // font height plus 12.
    return { std::ceil (font.getStringWidthFloat (getButtonText())) + CustomMenuStyle::chevronSpacing
                 + CustomMenuStyle::chevronSize + 2.0f * CustomMenuStyle::padding,
             std::ceil (font.getHeight()) + 2.0f * CustomMenuStyle::padding };
}

void ChoiceParameterPanelView::MenuButton::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    auto inner = bounds.reduced (CustomMenuStyle::padding);

    // This colour is used for both the label and the chevron, and it turns white while the mouse
    // is over the button.
    g.setColour (isHighlighted ? juce::Colours::white : Palette::lightGray());
    g.setFont (TolvaneLookAndFeel::bodyFont());
    // The label gets the inner area minus the chevron and its gap, so long text is cut with an
    // ellipsis before reaching the chevron.
    g.drawText (getButtonText(), inner.withTrimmedRight (CustomMenuStyle::chevronSize + CustomMenuStyle::chevronSpacing),
                juce::Justification::centredLeft, true);

    // The chevron box is 6 wide and 3 high, centred vertically in the rightmost 6 pixels. The
    // arrow is a V from its top corners down to its bottom centre.
    const auto chevron = inner.removeFromRight (CustomMenuStyle::chevronSize)
                             .withSizeKeepingCentre (CustomMenuStyle::chevronSize, CustomMenuStyle::chevronSize * 0.5f);
    juce::Path arrow;
    arrow.startNewSubPath (chevron.getTopLeft());
    arrow.lineTo (chevron.getCentreX(), chevron.getBottom());
    arrow.lineTo (chevron.getTopRight());
    g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (style.color);
    // The outline is inset by half its line width so the stroke stays inside the bounds.
    g.drawRoundedRectangle (bounds.reduced (CustomMenuStyle::lineWidth * 0.5f), CustomMenuStyle::cornerRadius, CustomMenuStyle::lineWidth);
}

ChoiceParameterPanelView::ChoiceParameterPanelView (Props propsToUse)
    : props (std::move (propsToUse)), menuButton (CustomMenuStyle { Palette::glowColor() })
{
    addAndMakeVisible (layout);
    menuButton.onClick = [this] { showMenu(); };
    layout.setViews (nullptr, &menuButton, [this] { return menuButton.preferredSize(); }, nullptr);
    applyProps();
}

void ChoiceParameterPanelView::update (Props newProps)
{
    props = std::move (newProps);
    applyProps();
}

void ChoiceParameterPanelView::applyProps()
{
    layout.setName (props.name);
    layout.setDescription (props.description);
    layout.setPanelWidth (props.width);
    // The label shows the selected text even when that text is not among the values.
    menuButton.setButtonText (props.selected);
    layout.resized();
}

void ChoiceParameterPanelView::choose (const juce::String& value)
{
    onClick (value);
}

void ChoiceParameterPanelView::showMenu()
{
    juce::PopupMenu menu;

    // Item ids are the index plus 1, because JUCE reserves 0 for a dismissed menu.
    for (int i = 0; i < props.values.size(); ++i)
        menu.addItem (i + 1, props.values[i], true, props.values[i] == props.selected);

    auto options = juce::PopupMenu::Options().withTargetComponent (&menuButton);

    // When the top-level component is on screen and is not this view, the menu becomes that
    // component's child instead of a separate desktop window.
    if (auto* editor = getTopLevelComponent(); editor != nullptr && editor->getPeer() != nullptr && editor != this)
        options = options.withParentComponent (editor);

    // The values are copied into the callback so that an update() while the menu is open cannot
    // shift which text an id maps to. The weak reference makes a view that was deleted in the
    // meantime ignore the result.
    menu.showMenuAsync (options, [weakThis = juce::WeakReference<ChoiceParameterPanelView> (this), values = props.values] (int result)
    {
        // Zero (dismissed) or an out-of-range id does nothing. For example, picking the third item
        // returns 3 and chooses values[2].
        if (weakThis != nullptr && juce::isPositiveAndNotGreaterThan (result, values.size()) && result > 0)
            weakThis->choose (values[result - 1]);
    });
}

void ChoiceParameterPanelView::resized()
{
    layout.setBounds (getLocalBounds());
}

} // namespace brellis
