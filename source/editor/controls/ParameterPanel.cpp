/*
 * Builds the view for one parameter and rebuilds it each time the parameter publishes a change.
 * rebuild() picks a kind from the parameter. It updates the current view in place when it already
 * has that kind, and replaces it otherwise. The click handlers of the switch and choice views
 * write back to the parameter inside a change gesture. The panel holds the parameter's shared_ptr,
 * and the handlers capture its raw pointer.
 */
#include "editor/controls/ParameterPanel.h"

namespace brellis
{

ParameterPanel::ParameterPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameterToUse,
                                juce::Array<juce::Colour> colorsToUse,
                                std::optional<float> widthToUse,
                                std::optional<juce::String> descritpion)
    : parameter (std::move (parameterToUse)),
      colors (std::move (colorsToUse)),
      width (widthToUse),
      description (std::move (descritpion))
{
    // Builds the first view before subscribing, so the panel has a view as soon as it is
    // constructed.
    rebuild();
    subscription = parameter->willChange().subscribe ([this] (const ModelChange&) { rebuild(); });
}

ParameterPanel::Kind ParameterPanel::kindOf (const ObservableAudioProcessorParameter& p)
{
    // A boolean parameter is checked first, so it is a switch even when it also has value texts.
    if (p.isBoolean())
        return Kind::boolean;

    // With zero or one value text there is nothing to choose between, so the parameter is shown as
    // continuous; two or more texts make a menu.
    return p.allValueStrings().size() < 2 ? Kind::continuous : Kind::choice;
}

void ParameterPanel::rebuild()
{
    const auto newKind = kindOf (*parameter);
    auto* p = parameter.get();

    if (newKind == Kind::boolean)
    {
        // Any non-zero normalised value counts as on.
        BoolParameterPanelView::Props props { p->name(), description, width, p->normalizedValue() != 0.0f };

        if (auto* existing = dynamic_cast<BoolParameterPanelView*> (view.get()))
        {
            existing->update (props);
        }
        else
        {
            auto made = std::make_unique<BoolParameterPanelView> (props, colors);
            // The handler captures the raw pointer. This is enough because `view` is declared
            // after `parameter`, so the view and its handlers are destroyed first.
            made->onClick = [p]
            {
                p->beginChangeGesture();
                // Toggles between exactly 0 and 1, bracketed by a gesture so the host sees one
                // user edit.
                p->setValueNotifyingHost (p->normalizedValue() == 0.0f ? 1.0f : 0.0f);
                p->endChangeGesture();
            };
            view = std::move (made);
        }
    }
    else if (newKind == Kind::continuous)
    {
        // The continuous panel observes the parameter itself.
        if (dynamic_cast<FloatParameterPanel*> (view.get()) == nullptr)
            view = std::make_unique<FloatParameterPanel> (parameter, colors, width, description);
    }
    else
    {
        ChoiceParameterPanelView::Props props { p->name(), description, width, p->allValueStrings(), p->currentValueAsText() };

        if (auto* existing = dynamic_cast<ChoiceParameterPanelView*> (view.get()))
        {
            existing->update (props);
        }
        else
        {
            auto made = std::make_unique<ChoiceParameterPanelView> (props);
            made->onClick = [p] (const juce::String& text)
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost (p->getValueForText (text));
                p->endChangeGesture();
            };
            view = std::move (made);
        }
    }

    // Only a newly made view lacks this parent. It is added and laid out once; the assignment
    // above has already destroyed any previous view.
    if (view->getParentComponent() != this)
    {
        addAndMakeVisible (*view);
        resized();
    }

    kind = newKind;
}

// `view` is null until the constructor's first rebuild, so resized() must check it; when set, the
// view fills the whole panel.
void ParameterPanel::resized()
{
    if (view != nullptr)
        view->setBounds (getLocalBounds());
}

} // namespace brellis
