/*
 * Fills the shell's open view slots with the product's own components. Each slot is a lambda that
 * builds its component on demand, either from the processor wrapper or from the arguments the
 * shell passes in.
 */
#include "bridge/PluginProcessorWrapper.h"
#include "editor/about/AboutViewContainer.h"
#include "editor/main/MainScreenLayout.h"
#include "editor/settings/SettingsViewContainer.h"
#include "editor/shell/ViewFactories.h"
#include "visualisation/LevelMeterArea.h"
#include "visualisation/SpectrumDisplay.h"

namespace brellis
{

// The product's views for the places the shell leaves open: the spectrum and meter
// cards, the settings page and the about modal.
ViewFactories ViewFactories::product()
{
    ViewFactories factories;

    factories.spectrumView = [] (PluginProcessorWrapper& processor) -> std::unique_ptr<juce::Component>
    {
        // The display reads the spectrum analyser, the crossover frequency and the width analyser
        // with its show switch. It uses the same label overhang as the meter card, so the labels
        // of both plots reach out by the same amount.
        auto display = std::make_unique<SpectrumDisplay> (processor.spectrumAnalyzerWrapper(), processor.parameters().frequency(),
                                                         &processor.widthAnalyzer(), &processor.showWidth());
        display->getView().setLabelOverhang (MainScreenLayout::plotLabelOverhang);
        return display;
    };

    factories.levelMeterView = [] (PluginProcessorWrapper& processor) -> std::unique_ptr<juce::Component>
    {
        auto area = std::make_unique<LevelMeterArea> (processor.outputLevelMeterKernel());
        area->setLabelOverhang (MainScreenLayout::plotLabelOverhang);
        return area;
    };

    // The generic lambda takes the bus and plugin state by value and moves them into the page, so
    // the page owns its copies.
    factories.settingsPage = [] (auto mainBus, Navigator& navigator, auto pluginState)
    {
        return std::make_unique<SettingsViewContainer> (std::move (mainBus), navigator, std::move (pluginState));
    };
    factories.aboutModal = [] (Binding<bool> showsAboutModal, juce::String version) { return std::make_unique<AboutViewContainer> (std::move (showsAboutModal), version); };

    return factories;
}

} // namespace brellis
