#include "bridge/PluginProcessorWrapper.h"
#include "editor/shell/ViewFactories.h"
#include "visualisation/LevelMeterArea.h"
#include "visualisation/SpectrumDisplay.h"

namespace brellis
{

// The product's views for the places the shell leaves open. The settings page and the
// about modal are added here as they are built.
ViewFactories ViewFactories::product()
{
    ViewFactories factories;

    factories.spectrumView = [] (PluginProcessorWrapper& processor) -> std::unique_ptr<juce::Component>
    {
        return std::make_unique<SpectrumDisplay> (processor.spectrumAnalyzerWrapper(), processor.parameters().frequency());
    };

    factories.levelMeterView = [] (PluginProcessorWrapper& processor) -> std::unique_ptr<juce::Component>
    {
        return std::make_unique<LevelMeterArea> (processor.outputLevelMeterKernel());
    };

    return factories;
}

} // namespace brellis
