/*
 * Shows a continuous parameter as a name, a value text that can switch to a text field, and a
 * slider band above a value bar. The view holds no parameter: it shows the props and reports edits
 * through callbacks for press, drag, drag end, double tap and commit. textEditMode switches
 * between the value text and the field. tmpValue holds the field's text while editing and the prop
 * text otherwise. Clicks on the background, the content area or the name leave edit mode.
 */
#include "editor/controls/FloatParameterPanelView.h"

#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

FloatParameterPanelView::Content::Content (FloatParameterPanelView& owner, const juce::Array<juce::Colour>& colours)
    : slider ({ [&owner] { return owner.props.indicatorValue; }, [&owner] (float v) { owner.onDrag (v); } }),
      bar (colours)
{
    // Content itself lets clicks through while its children still receive them.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (area);
    area.addAndMakeVisible (bar);
    area.addAndMakeVisible (slider);
}

void FloatParameterPanelView::Content::resized()
{
    area.setBounds (getLocalBounds());

    // The track keeps within the panel's side insets; the handle may reach past its ends.
    auto track = getLocalBounds().toFloat().reduced (ParameterPanelLayout::horizontalInset, 0.0f);
    // The bar takes the bottom lineHeight. The slider's band is one handle height tall and ends
    // sliderSpacing plus sliderBottomSpace above the bar.
    const auto barArea = track.removeFromBottom (lineHeight);
    const auto bandBottom = barArea.getY() - sliderSpacing - sliderBottomSpace;
    const auto band = track.withTop (bandBottom - SliderBase::defaultHandleHeight).withBottom (bandBottom);

    bar.setBounds (barArea.toNearestInt());
    slider.setTrackBounds (band.toNearestInt());
}

void FloatParameterPanelView::ValueHolder::resized()
{
    // The value text and the text field both fill the holder, and only one of them is visible at a
    // time.
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

FloatParameterPanelView::FloatParameterPanelView (Props propsToUse)
    : props (std::move (propsToUse)),
      valueText ({}, TolvaneLookAndFeel::bodyFont(), Palette::lightGray(), juce::Justification::centredRight),
      content (*this, props.indicatorStyle)
{
    addAndMakeVisible (layout);

    // The same listener is copied to the background and the content area, so a click on either
    // leaves edit mode.
    MouseEventListener backgroundListener;
    backgroundListener.onClick = [this] (const MouseEvent&) { setTextEditMode (false); };
    background.setListener (backgroundListener);
    content.area.setListener (backgroundListener);
    layout.getNameView().setOnClick ([this] { setTextEditMode (false); });

    valueHolder.setInterceptsMouseClicks (false, true);
    valueHolder.addAndMakeVisible (valueText);
    valueHolder.addChildComponent (textField);

    valueText.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    valueText.setOnClick ([this] { setTextEditMode (true); });

    textField.setMultiLine (false);
    textField.setJustification (juce::Justification::centredRight);
    textField.setFont (TolvaneLookAndFeel::bodyFont());
    textField.setIndents (4, 2);
    textField.setSelectAllWhenFocused (true);
    // tmpValue follows every keystroke while editing.
    textField.onTextChange = [this] { tmpValue = textField.getText(); };
    textField.onReturnKey = [this] { commit(); };
    textField.onEscapeKey = [this] { setTextEditMode (false); };

    auto& slider = content.slider;
    // Any slider press or release first leaves text editing and then starts or ends the gesture.
    slider.onEditingChanged = [this] (bool editing)
    {
        setTextEditMode (false);

        if (editing)
            onPressStart();
        else
            onDragEnd();
    };
    slider.onDoubleTap = [this] { onDoubleTap(); };

    // While editing, the value slot has the field's fixed size; otherwise it is the text's ideal
    // width, rounded up, at header height.
    layout.setViews (&background, &valueHolder, [this]
    {
        return textEditMode ? juce::Point<float> (textFieldWidth, textFieldHeight)
                            : juce::Point<float> (std::ceil (valueText.getIdealWidth()), ParameterPanelLayout::headerHeight);
    }, &content);

    applyProps();
}

FloatParameterPanelView::~FloatParameterPanelView()
{
    // Cleared here so the field's change callback no longer writes into this view once destruction
    // begins.
    textField.onTextChange = nullptr;
}

void FloatParameterPanelView::update (Props newProps)
{
    props = std::move (newProps);
    applyProps();
}

void FloatParameterPanelView::applyProps()
{
    layout.setName (props.name);
    layout.setDescription (props.description);
    layout.setPanelWidth (props.width);
    layout.setUnit (props.unit);

    valueText.setText (props.textValue);
    textField.setTextToShowWhenEmpty (props.textValue, Palette::systemGray());

    // While editing, a props update must not overwrite what is being typed.
    if (! textEditMode)
        tmpValue = props.textValue;

    content.area.setTooltip (sliderHelpText (props.name, props.description));
    // Makes the slider read the new value through its getter.
    content.slider.valueChanged();
    content.bar.setValue (props.indicatorValue);

    layout.resized();
}

juce::String FloatParameterPanelView::sliderHelpText (const juce::String& name, const std::optional<juce::String>& description)
{
    return ParameterPanelLayout::helpText (name, description) + "\n\n" + usageLines;
}

void FloatParameterPanelView::setTextEditMode (bool shouldEdit)
{
    // Returns early when the mode is unchanged, so repeated background clicks do not reset
    // tmpValue.
    if (shouldEdit == textEditMode)
        return;

    textEditMode = shouldEdit;

    if (textEditMode)
    {
        // Sent without notification, so onTextChange does not run for this programmatic change.
        textField.setText (tmpValue, juce::dontSendNotification);
        textField.setVisible (true);
        valueText.setVisible (false);
        layout.resized();

        // Focus is requested only while the view is on screen.
        if (isShowing())
            textField.grabKeyboardFocus();

        // Everything is selected so that typing replaces the shown value.
        textField.selectAll();
    }
    else
    {
        // Leaving edit mode discards any uncommitted text.
        tmpValue = props.textValue;
        textField.setVisible (false);
        valueText.setVisible (true);
        layout.resized();
    }
}

void FloatParameterPanelView::commit()
{
    // The field's own text: its change message may not have arrived yet.
    tmpValue = textField.getText();
    const auto typed = tmpValue;
    // The text is committed before edit mode is left. Leaving then sets tmpValue to the prop text,
    // which shows the new value only if onCommitValue led to an update().
    onCommitValue (typed);
    setTextEditMode (false);
}

void FloatParameterPanelView::resized()
{
    layout.setBounds (getLocalBounds());
}

} // namespace brellis
