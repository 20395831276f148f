#include "editor/shell/ContentView.h"

#include "bridge/ObservableState.h"
#include "bridge/PluginProcessorWrapper.h"

namespace brellis
{

ContentView::ContentView (PluginProcessorWrapper& processor, std::shared_ptr<ObservablePluginState> pluginStateToUse,
                          Navigator& navigator, ViewFactories factories, std::function<void()> openDocumentation)
    : pluginState (std::move (pluginStateToUse))
{
    setInterceptsMouseClicks (false, true);

    Binding<bool> aboutBinding { [this] { return aboutModalFlag.get(); }, [this] (bool value) { aboutModalFlag.set (value); } };

    mainScreen = std::make_unique<MainScreen> (processor, aboutBinding, navigator, factories, std::move (openDocumentation));
    aboutModalLayer = std::make_unique<AboutModalLayer> (aboutModalFlag, factories.aboutModal, processor.getProcessor().getVersion());
    modalsContainer = std::make_unique<ModalsContainer> (navigator,
                                                         [state = pluginState] { return state != nullptr ? state->channelList() : nullptr; },
                                                         factories.settingsPage, pluginState);

    addAndMakeVisible (background);
    addAndMakeVisible (*mainScreen);
    addAndMakeVisible (*aboutModalLayer);
    addAndMakeVisible (lightOverlay);
    addAndMakeVisible (*modalsContainer);
}

void ContentView::resized()
{
    for (auto* layer : getChildren())
        layer->setBounds (getLocalBounds());
}

} // namespace brellis
