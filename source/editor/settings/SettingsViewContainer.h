#pragma once

#include "common/Publisher.h"
#include "editor/settings/LFESelect.h"
#include "editor/settings/SettingsView.h"
#include "editor/shell/Navigator.h"

namespace brellis
{

class ObservableChannelList;

/** The settings page. With three or more channels on the main bus it shows the LFE
    section: a heading, a line, the channel toggles (the whole section carries a two-line
    tooltip) and a divider under it; with fewer it shows only its navigation bar. It is
    rebuilt each time the channel list publishes a change, so a new layout or a restored
    session shows at once. "close" navigates to "/none"; the backdrop does not close it. */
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

    SettingsViewContainer (std::shared_ptr<ObservableChannelList> mainBus, Navigator& navigator);

    SettingsView& getView() noexcept { return view; }

    /** The LFE section and its toggles; null while the bus has too few channels. */
    juce::Component* getLFESection() const noexcept;
    LFESelect* getLFESelect() const noexcept;

    void resized() override;

private:
    class Content;
    class Section;

    void rebuild();

    std::shared_ptr<ObservableChannelList> mainBus;
    Content& content;
    SettingsView view;
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsViewContainer)
};

} // namespace brellis
