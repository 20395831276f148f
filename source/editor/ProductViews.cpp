#include "editor/about/AboutViewContainer.h"
#include "editor/settings/SettingsViewContainer.h"
#include "editor/shell/ViewFactories.h"

namespace brellis
{

// The product's views for the places the shell leaves open. The spectrum display, the
// level meter, the settings page and the about modal are added here as they are built.
ViewFactories ViewFactories::product()
{
    ViewFactories views;
    views.settingsPage = [] (auto mainBus, Navigator& navigator) { return std::make_unique<SettingsViewContainer> (std::move (mainBus), navigator); };
    views.aboutModal = [] (Binding<bool> showsAboutModal, juce::String version) { return std::make_unique<AboutViewContainer> (std::move (showsAboutModal), version); };
    return views;
}

} // namespace brellis
