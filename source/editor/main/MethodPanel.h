#pragma once

#include "bridge/ObservableParameters.h"
#include "common/Publisher.h"
#include "editor/controls/ChoiceParameterPanelView.h"
#include "editor/toolkit/TextView.h"

#include <memory>

namespace brellis
{

/** The "Method" parameter as a menu of the methods the processor has ("Summing" and
    "Linear Phase"), with the latency the selected one adds beside it ("80 ms latency",
    or "No latency"). One header row high: it fits in the space a switch panel leaves
    under its own header. */
class MethodPanel : public juce::Component
{
public:
    MethodPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameter, std::optional<float> width);

    /** The menu's items. */
    static juce::StringArray methodNames();

    /** What the latency text says for a method's name. */
    static juce::String latencyText (const juce::String& methodName);

    /** The panel's size: a header row with its vertical padding. */
    juce::Point<float> preferredSize() const;

    ChoiceParameterPanelView& getView() noexcept { return view; }
    TextView& getLatencyView() noexcept { return latency; }

    void resized() override;

private:
    void refresh();

    std::shared_ptr<ObservableAudioProcessorParameter> parameter;
    std::optional<float> width;
    ChoiceParameterPanelView view;
    TextView latency;
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MethodPanel)
};

} // namespace brellis
