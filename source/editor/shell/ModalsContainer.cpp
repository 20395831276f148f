/*
 * Holds the settings page while the navigator's path is the settings path, and empties the slot on
 * any other path. It checks again on every published navigation.
 */
#include "editor/shell/ModalsContainer.h"

namespace brellis
{

ModalsContainer::ModalsContainer (Navigator& navigatorToUse, std::function<std::shared_ptr<ObservableChannelList>()> channelListToUse,
                                  ViewFactories::MakeSettingsPage settingsPageToUse,
                                  std::shared_ptr<ObservablePluginState> pluginStateToUse)
    : navigator (navigatorToUse), channelList (std::move (channelListToUse)), settingsPage (std::move (settingsPageToUse)),
      pluginState (std::move (pluginStateToUse))
{
    setInterceptsMouseClicks (false, true);
    // The subscription lives as long as the container, so each navigate call reaches update.
    subscription = navigator.pathChanges().subscribe ([this] (const juce::String&) { update(); });
    // Handles the path that is current at construction.
    update();
}

void ModalsContainer::update()
{
    const auto atSettings = navigator.currentPath() == ModalPath::settings;

    // A page is made only when none is held, so navigating to settings again while already there
    // keeps the same page. Leaving clears it, and coming back makes a fresh one.
    if (atSettings && page.get() == nullptr && settingsPage != nullptr)
        page.set (settingsPage (channelList(), navigator, pluginState));
    else if (! atSettings)
        page.clear();
}

void ModalsContainer::resized()
{
    page.layout();
}

} // namespace brellis
