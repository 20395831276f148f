#pragma once

#include "editor/shell/ViewFactories.h"
#include "editor/toolkit/ViewSlot.h"

namespace brellis
{

/** The page container: one route, "/settings", whose page it holds over the whole editor
    while the navigator is there. On any other path it is empty and lets clicks through. */
class ModalsContainer : public juce::Component
{
public:
    ModalsContainer (Navigator& navigator, std::function<std::shared_ptr<ObservableChannelList>()> channelList,
                     ViewFactories::MakeSettingsPage settingsPage,
                     std::shared_ptr<ObservablePluginState> pluginState = nullptr);

    juce::Component* getPage() const noexcept { return page.get(); }

    void resized() override;

private:
    void update();

    Navigator& navigator;
    std::function<std::shared_ptr<ObservableChannelList>()> channelList;
    ViewFactories::MakeSettingsPage settingsPage;
    std::shared_ptr<ObservablePluginState> pluginState;
    ViewSlot page { *this };
    Subscription subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalsContainer)
};

} // namespace brellis
