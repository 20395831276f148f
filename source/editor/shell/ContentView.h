#pragma once

#include "common/Publisher.h"
#include "editor/main/MainScreen.h"
#include "editor/shell/AboutModalLayer.h"
#include "editor/shell/BackgroundView.h"
#include "editor/shell/LightOverlay.h"
#include "editor/shell/ModalsContainer.h"

namespace brellis
{

class ObservablePluginState;

/** The main screen with its layers, back to front: the background, the page content
    (header and cards), the about modal, the light overlay and the page container. It
    keeps the page state: showsAboutModal (false at first) and, through the navigator,
    the current page. */
class ContentView : public juce::Component
{
public:
    ContentView (PluginProcessorWrapper& processor, std::shared_ptr<ObservablePluginState> pluginState,
                 Navigator& navigator, ViewFactories factories, std::function<void()> openDocumentation);
    ~ContentView() override;

    ObservableValue<bool>& showsAboutModal() noexcept { return aboutModalFlag; }

    BackgroundView& getBackground() noexcept { return background; }
    MainScreen& getMainScreen() noexcept { return *mainScreen; }
    AboutModalLayer& getAboutModalLayer() noexcept { return *aboutModalLayer; }
    LightOverlay& getLightOverlay() noexcept { return lightOverlay; }
    ModalsContainer& getModalsContainer() noexcept { return *modalsContainer; }

    void resized() override;

private:
    std::shared_ptr<ObservablePluginState> pluginState;
    ObservableValue<bool> aboutModalFlag { false };

    BackgroundView background;
    std::unique_ptr<MainScreen> mainScreen;
    std::unique_ptr<AboutModalLayer> aboutModalLayer;
    LightOverlay lightOverlay;
    std::unique_ptr<ModalsContainer> modalsContainer;
    Subscription aboutSubscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentView)
};

} // namespace brellis
