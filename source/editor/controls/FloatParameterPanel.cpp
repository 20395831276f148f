/*
 * Connects an observable parameter to a FloatParameterPanelView. The view's edit callbacks call
 * the parameter, and each change the parameter announces rebuilds the props from its current name,
 * value, text and unit. The parameter, colours, width and description are declared before the
 * view, so makeProps can read them when the view is built.
 */
#include "editor/controls/FloatParameterPanel.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

FloatParameterPanel::FloatParameterPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameterToUse,
                                          juce::Array<juce::Colour> colorsToUse,
                                          std::optional<float> widthToUse,
                                          std::optional<juce::String> descriptionToUse)
    : parameter (std::move (parameterToUse)),
      colors (std::move (colorsToUse)),
      width (widthToUse),
      description (std::move (descriptionToUse)),
      view (makeProps())
{
    addAndMakeVisible (view);

    // The lambdas hold a raw pointer. The shared_ptr member keeps the parameter alive, and the
    // view that holds these lambdas is a member of this panel.
    auto* p = parameter.get();
    view.onPressStart = [p] { p->beginChangeGesture(); };
    view.onDrag = [p] (float v) { p->setValueNotifyingHost (v); };
    view.onDragEnd = [p] { p->endChangeGesture(); };
    view.onDoubleTap = [p] { p->setValueToDefault(); };
    // The typed text is converted by the parameter itself, and no begin or end gesture surrounds
    // the change.
    view.onCommitValue = [p] (const juce::String& text) { p->setValueNotifyingHost (p->getValueForText (text)); };

    // Every prop is rebuilt, not only the value, so a changed text, unit or name also shows.
    subscription = parameter->willChange().subscribe ([this] (const ModelChange&) { view.update (makeProps()); });
}

juce::Array<juce::Colour> FloatParameterPanel::indicatorStyle (const juce::Array<juce::Colour>& colors)
{
    // An empty list falls back to the primary gradient; otherwise the given colours are used
    // unchanged.
    return colors.isEmpty() ? Palette::primaryGradient() : colors;
}

FloatParameterPanelView::Props FloatParameterPanel::makeProps() const
{
    FloatParameterPanelView::Props props;
    props.name = parameter->name();
    props.description = description;
    props.width = width;
    props.indicatorValue = parameter->normalizedValue();
    props.textValue = parameter->currentValueAsText();
    props.unit = parameter->label();
    props.indicatorStyle = indicatorStyle (colors);
    return props;
}

void FloatParameterPanel::resized()
{
    view.setBounds (getLocalBounds());
}

} // namespace brellis
