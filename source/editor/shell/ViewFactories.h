#pragma once

#include "editor/shell/Navigator.h"
#include "editor/toolkit/Binding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brellis
{

class PluginProcessorWrapper;
class ObservableChannelList;
class ObservablePluginState;

/** Where the views of other parts of the editor plug into the shell. A factory left
    empty, or one that returns nothing, leaves its place empty: the card is drawn without
    content, the page or modal shows nothing. */
struct ViewFactories
{
    /** The content of a main-screen card, made from the editor's processor model. The
        card lays it out inside its padding, reaching MainScreenLayout::plotLabelOverhang
        into it, and keeps it until the card goes (the meter card is remade each time the
        window grows wide enough to show it again). */
    using MakeCardContent = std::function<std::unique_ptr<juce::Component> (PluginProcessorWrapper&)>;

    /** The settings page, made each time the navigator arrives at "/settings", from the
        channel list and the plug-in state (either may be null). It is laid over the whole
        editor. */
    using MakeSettingsPage = std::function<std::unique_ptr<juce::Component> (std::shared_ptr<ObservableChannelList>, Navigator&,
                                                                              std::shared_ptr<ObservablePluginState>)>;

    /** The about modal, made each time showsAboutModal turns true; it closes itself by
        setting the binding to false. It is laid over the whole editor. */
    using MakeAboutModal = std::function<std::unique_ptr<juce::Component> (Binding<bool> showsAboutModal, juce::String version)>;

    MakeCardContent spectrumView;
    MakeCardContent levelMeterView;
    MakeSettingsPage settingsPage;
    MakeAboutModal aboutModal;

    /** The product's own views. */
    static ViewFactories product();
};

} // namespace brellis
