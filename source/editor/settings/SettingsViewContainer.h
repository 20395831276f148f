#pragma once

#include "common/Publisher.h"
#include "editor/settings/LFESelect.h"
#include "editor/settings/SettingsView.h"
#include "editor/shell/Navigator.h"

namespace brellis
{

class ObservableChannelList;
class ObservablePluginState;

/** The settings page. With three or more channels on the main bus it shows the LFE
    section: a heading, a line, the channel toggles (the whole section carries a two-line
    tooltip) and a divider under it; with fewer it shows only its navigation bar. It is
    rebuilt each time the channel list publishes a change, so a new layout or a restored
    session shows at once. Under it (alone on a bus of one or two channels) the "Show width"
    switch turns the width curve over the spectrum on and off; it is kept in the plug-in
    state. "close" navigates to "/none"; the backdrop does not close it. */
class SettingsViewContainer : public juce::Component
{
public:
    static constexpr int minChannelsForLFESelection = 3;

    static constexpr const char* headingText = "LFE Channels";
    static constexpr const char* lineText = "Select the LFE channels to be bypassed.";
    static constexpr const char* tooltipText = "Select the LFE channels to be bypassed.\n"
                                               "The audio processor requires two or more channels to remain as non-LFE.";

    /** The section's share of the content's height (it grows when its column and a
        sectionSpacing above and below need more). */
    static constexpr float sectionHeightFactor = 0.4f;
    static constexpr float sectionSpacing = 10.0f;
    static constexpr float headingFontSize = 17.0f;
    static constexpr float dividerThickness = 1.0f;

    static constexpr const char* showWidthText = "Show width";
    static constexpr const char* showWidthTooltip = "Draws the input's side spectrum over the spectrum: the wide part of the signal.\n"
                                                    "Put the crossover above the low end's wide content to make it mono.";
    static constexpr float toggleHeight = 22.0f;
    static constexpr float toggleWidth = 130.0f;

    /** Without a plug-in state the page has no "Show width" switch. */
    SettingsViewContainer (std::shared_ptr<ObservableChannelList> mainBus, Navigator& navigator,
                           std::shared_ptr<ObservablePluginState> pluginState = nullptr);

    SettingsView& getView() noexcept { return view; }

    /** The LFE section and its toggles; null while the bus has too few channels. */
    juce::Component* getLFESection() const noexcept;
    LFESelect* getLFESelect() const noexcept;

    /** The "Show width" switch; null without a plug-in state. */
    juce::ToggleButton* getShowWidthToggle() const noexcept;

    void resized() override;

private:
    class Content;
    class Section;

    void rebuild();

    std::shared_ptr<ObservableChannelList> mainBus;
    std::shared_ptr<ObservablePluginState> pluginState;
    Content& content;
    SettingsView view;
    Subscription subscription, stateSubscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsViewContainer)
};

} // namespace brellis
