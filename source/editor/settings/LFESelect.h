#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace brellis
{

class ObservableChannelList;

/** One check-box toggle per channel of the main bus, in channel order, labelled "ch 1",
    "ch 2", ... Each shows whether its channel is an LFE channel and is enabled only while
    the list allows that channel's flag to change. A click writes the flag through a fresh
    channel model.

    The toggles run in a row, centred; when they do not fit the width they are shared
    evenly between as few centred rows as fit. refresh() re-reads the list (the owner calls it whenever the list
    changes); after its own write the row refreshes at once, so the enabled states follow
    the rule before the list's change message arrives. */
class LFESelect : public juce::Component
{
public:
    static constexpr float toggleHeight = 22.0f;
    static constexpr float spacing = 8.0f;
    static constexpr float rowSpacing = 6.0f;

    explicit LFESelect (std::shared_ptr<ObservableChannelList> mainBus);

    /** The label of the channel at the 0-based index. */
    static juce::String labelFor (int channelIndex);

    /** Re-reads the channel count, the flags and the enabled states. */
    void refresh();

    int getNumToggles() const noexcept { return (int) toggles.size(); }
    juce::ToggleButton& getToggle (int index) const { return *toggles[(size_t) index]; }

    /** The height the toggles need at the width. */
    float heightForWidth (float width) const;

    void resized() override;

private:
    /** The toggles' bounds, row by row, centred in the width. */
    std::vector<juce::Rectangle<float>> layoutToggles (float width) const;
    float toggleWidth (int index) const;
    void write (int index, bool isLFE);

    std::shared_ptr<ObservableChannelList> mainBus;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFESelect)
};

} // namespace brellis
