#include "bridge/PluginProcessorWrapper.h"

#include "bridge/AudioTapProxy.h"
#include "bridge/Factory.h"

namespace brellis
{

BridgedProcessor::BridgedProcessor (std::shared_ptr<AudioPluginAudioProcessorWrapper> processorToUse,
                                    MakeParameterListener makeParameterListenerToUse)
    : processor (std::move (processorToUse)),
      makeParameterListener (makeParameterListenerToUse != nullptr
                                 ? std::move (makeParameterListenerToUse)
                                 : MakeParameterListener ([] { return Factory::shared().makeParameterListener(); }))
{
}

std::vector<std::shared_ptr<BridgedParameter>> BridgedProcessor::processorParameters() const
{
    std::vector<std::shared_ptr<BridgedParameter>> models;

    for (auto* parameter : processor->getParameters())
        models.push_back (std::make_shared<BridgedParameter> (std::make_shared<JuceAudioProcessorParameterWrapper> (parameter),
                                                              makeParameterListener()));

    return models;
}

//==============================================================================
Parameters::Parameters (std::vector<std::shared_ptr<BridgedParameter>> processorParametersToUse)
    : parameters (std::move (processorParametersToUse))
{
}

std::shared_ptr<BridgedParameter> Parameters::at (int index) const
{
    return juce::isPositiveAndBelow (index, static_cast<int> (parameters.size())) ? parameters[static_cast<size_t> (index)]
                                                                                   : nullptr;
}

std::shared_ptr<BridgedFloatParameter> Parameters::makeFloat (int index) const
{
    auto stored = at (index);
    return stored != nullptr ? std::make_shared<BridgedFloatParameter> (*stored) : nullptr;
}

//==============================================================================
PluginProcessorWrapper::PluginProcessorWrapper (std::shared_ptr<AudioPluginAudioProcessorWrapper> processorToUse,
                                                MakeParameterListener makeParameterListenerToUse)
    : BridgedProcessor (std::move (processorToUse), std::move (makeParameterListenerToUse))
{
    inputReader = std::make_unique<TapReader> (std::make_shared<AudioTapProxy> (processor->getInputTap()),
                                               TapReader::makeClearedBuffer);
    outputReader = std::make_unique<TapReader> (std::make_shared<AudioTapProxy> (processor->getOutputTap()),
                                                TapReader::makeClearedBuffer);
    updater = std::make_unique<TapReaderAutoUpdater<TapReader>> (std::vector<TapReader*> { inputReader.get(), outputReader.get() });
    spectrumAnalyzer = std::make_unique<SpectrumAnalyzerProxy> (*inputReader,
                                                                SpectrumAnalyzerProxy::makeDefaultAnalyzer,
                                                                Factory::shared().makeSpectrumAnalyzerListener());
    levelMeterKernel = std::make_unique<LevelMeterKernel> (*outputReader);
}

PluginProcessorWrapper::~PluginProcessorWrapper()
{
    masterReference.clear();
    parameterModels.reset();
    levelMeterKernel.reset();
    spectrumAnalyzer.reset();
    updater.reset();
    outputReader.reset();
    inputReader.reset();
}

Parameters& PluginProcessorWrapper::parameters()
{
    if (parameterModels == nullptr)
        parameterModels = std::make_unique<Parameters> (processorParameters());

    return *parameterModels;
}

} // namespace brellis
