#pragma once

#include "bridge/ObservableParameters.h"
#include "editor/controls/FloatParameterPanelView.h"

#include <memory>

namespace brellis
{

/** A continuous parameter's panel: a FloatParameterPanelView fed from the parameter and
    rebuilt whenever the parameter publishes a change.

    Edits: a press begins a gesture, every drag step sets the value, the release ends the
    gesture; a double click resets to the default inside the gesture of its second press;
    a typed text is set through the parameter's text conversion, with no gesture. */
class FloatParameterPanel : public juce::Component
{
public:
    FloatParameterPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameter,
                         juce::Array<juce::Colour> colors,
                         std::optional<float> width,
                         std::optional<juce::String> description);

    /** The value bar's gradient: the colours given, or primary dark to primary light. */
    static juce::Array<juce::Colour> indicatorStyle (const juce::Array<juce::Colour>& colors);

    FloatParameterPanelView& getView() noexcept { return view; }

    void resized() override;

private:
    FloatParameterPanelView::Props makeProps() const;

    std::shared_ptr<ObservableAudioProcessorParameter> parameter;
    juce::Array<juce::Colour> colors;
    std::optional<float> width;
    std::optional<juce::String> description;
    FloatParameterPanelView view;
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameterPanel)
};

} // namespace brellis
