/*
 * Stacks the editor's layers in child order: background, main screen, about modal layer, light
 * overlay and modals container, each filling the view. A local boolean drives the about modal. The
 * main screen gets a binding to set it, the AboutModalLayer watches it, and a subscription turns
 * the overlay's light off while it is true.
 */
#include "editor/shell/ContentView.h"

#include "bridge/ObservableState.h"
#include "bridge/PluginProcessorWrapper.h"
#include "visualisation/SpectrumDisplay.h"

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
    // The settings factory gets a lookup of the channel list that yields null without a plug-in
    // state.
    modalsContainer = std::make_unique<ModalsContainer> (navigator,
                                                         [state = pluginState] { return state != nullptr ? state->channelList() : nullptr; },
                                                         factories.settingsPage, pluginState);

    addAndMakeVisible (background);
    addAndMakeVisible (*mainScreen);
    addAndMakeVisible (*aboutModalLayer);
    addAndMakeVisible (lightOverlay);
    addAndMakeVisible (*modalsContainer);

    // The spectrum's plot lays the light itself, except while the about modal lies over it.
    if (auto* spectrum = dynamic_cast<SpectrumDisplay*> (mainScreen->getSpectrumCard().getContent()))
        spectrum->getView().setLight (&lightOverlay.getLight());

    // Sets the initial state, since the subscription below reacts only to later changes.
    lightOverlay.getLight().setEnabled (! aboutModalFlag.get());
    aboutSubscription = aboutModalFlag.getPublisher().subscribe ([this] (const bool& shown) { lightOverlay.getLight().setEnabled (! shown); });
}

ContentView::~ContentView()
{
    // Cancelling first stops flag changes from reaching the overlay during teardown.
    aboutSubscription.cancel();
    // The main screen is destroyed here, while the light it points to still exists.
    mainScreen.reset(); // its views use the light
}

void ContentView::resized()
{
    for (auto* layer : getChildren())
        layer->setBounds (getLocalBounds());
}

} // namespace brellis
