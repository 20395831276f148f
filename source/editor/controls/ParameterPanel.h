#pragma once

#include "bridge/ObservableParameters.h"
#include "editor/controls/BoolParameterPanelView.h"
#include "editor/controls/ChoiceParameterPanelView.h"
#include "editor/controls/FloatParameterPanel.h"

#include <memory>

namespace brellis
{

/** The panel of one host parameter. Each time the parameter publishes a change it reads
    the parameter again and picks its view: a switch for a boolean parameter, a continuous
    panel when the parameter has fewer than two value texts, a menu of choices otherwise.
    A view of the same kind is updated in place, so its own state survives. */
class ParameterPanel : public juce::Component
{
public:
    enum class Kind
    {
        boolean,
        continuous,
        choice
    };

    ParameterPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameter,
                    juce::Array<juce::Colour> colors = {},
                    std::optional<float> width = std::nullopt,
                    std::optional<juce::String> descritpion = std::nullopt);

    static Kind kindOf (const ObservableAudioProcessorParameter& parameter);
    Kind getKind() const noexcept { return kind; }

    /** The panel's size with its padding. */
    juce::Point<float> preferredSize() const { return ParameterPanelLayout::preferredSize (width); }

    /** The current view (one of the three kinds). */
    juce::Component* getView() const noexcept { return view.get(); }

    void resized() override;

private:
    void rebuild();

    std::shared_ptr<ObservableAudioProcessorParameter> parameter;
    juce::Array<juce::Colour> colors;
    std::optional<float> width;
    std::optional<juce::String> description;
    Kind kind = Kind::continuous;
    std::unique_ptr<juce::Component> view;
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPanel)
};

} // namespace brellis
