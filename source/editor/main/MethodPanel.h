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
    or "No latency"). A panel with a header row only: placed over the empty content area
    of a switch panel, it takes no room of its own. Only the menu and the name take
    clicks, so the panel under it stays usable. */
class MethodPanel : public juce::Component
{
public:
    MethodPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameter, std::optional<float> width);

    /** The menu's items. */
    static juce::StringArray methodNames();

    /** What the latency text says for a method's name. */
    static juce::String latencyText (const juce::String& methodName);

    /** The panel's size, as any parameter panel's; all but its header row is empty. */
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
