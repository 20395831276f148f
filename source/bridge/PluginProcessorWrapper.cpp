/*
 * Builds the editor-side model of the plug-in processor. BridgedProcessor turns the processor's
 * flat parameter list into parameter models, each with its own listener, and Parameters picks them
 * out by fixed index. PluginProcessorWrapper wraps the input and output taps in readers that one
 * updater refreshes together. It feeds the input reader to the spectrum analyser, the output
 * reader to the level meter, and both to the width analyser, which also reads the crossover
 * parameter and the channel list's LFE flags. A subscription to the plug-in state keeps the width
 * analyser and the showWidth value current, and the destructor tears everything down in dependency
 * order.
 */
#include "bridge/PluginProcessorWrapper.h"

#include "bridge/AudioTapProxy.h"
#include "bridge/Factory.h"
#include "bridge/ObservableState.h"

namespace brellis
{

// A null listener maker is replaced by one that asks Factory::shared() for a listener on each
// call, so callers may pass nothing.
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

    // Each raw parameter gets a new wrapper and a new listener from the maker, so three parameters
    // give three models whose positions match the parameter indices.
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
    // isPositiveAndBelow rejects both negative indices and indices at or past the end; with three
    // stored models, lowBandSolo (index 3) returns null.
    return juce::isPositiveAndBelow (index, static_cast<int> (parameters.size())) ? parameters[static_cast<size_t> (index)]
                                                                                   : nullptr;
}

std::shared_ptr<BridgedFloatParameter> Parameters::makeFloat (int index) const
{
    auto stored = at (index);
    // Each call constructs a new float model from the stored one, so two calls never return the
    // same object.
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
    // The updater holds raw pointers to both readers, so it must be destroyed before them, which
    // the destructor does.
    updater = std::make_unique<TapReaderAutoUpdater<TapReader>> (std::vector<TapReader*> { inputReader.get(), outputReader.get() });
    spectrumAnalyzer = std::make_unique<SpectrumAnalyzerProxy> (*inputReader,
                                                                SpectrumAnalyzerProxy::makeDefaultAnalyzer,
                                                                Factory::shared().makeSpectrumAnalyzerListener());
    levelMeterKernel = std::make_unique<LevelMeterKernel> (*outputReader);

    pluginState = std::make_shared<ObservablePluginState> (processor->getPluginState(), Factory::shared().makeChangeListener());

    // The crossover is the processor's parameter at frequencyIndex (2); the cast gives null if
    // that parameter is not ranged.
    auto* crossover = dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[Parameters::frequencyIndex]);
    // The crossover source converts the normalised value to the parameter's own range, falling
    // back to 100 when there is no ranged parameter.
    width = std::make_unique<WidthAnalyzer> (WidthAnalyzer::Sources {
        *inputReader,
        *outputReader,
        [crossover] { return crossover != nullptr ? crossover->convertFrom0to1 (crossover->getValue()) : 100.0f; },
        [state = pluginState]
        {
            // Only channels that exist get a flag, and a missing list gives no flags: with three
            // channels of which the second is null, two flags come back.
            std::vector<bool> flags;

            if (auto list = state->channelList())
                for (int i = 0; i < list->size(); ++i)
                    if (auto channel = (*list)[i])
                        flags.push_back (channel->isLFE());

            return flags;
        } });

    // Seeding from the state before subscribing means the width analyser starts in the right mode,
    // not in the default of true.
    showWidthValue.set (pluginState->showWidth());
    width->setSideSpectrumEnabled (showWidthValue.get());

    // Every state change tells the width analyser that the channels changed. showWidth is set only
    // when it differs, so its observers hear only real changes. The callback captures this, so it
    // is cancelled in the destructor before width and pluginState go.
    pluginStateSubscription = pluginState->willChange().subscribe ([this] (const ModelChange&)
    {
        width->channelsChanged();

        if (const auto shows = pluginState->showWidth(); shows != showWidthValue.get())
        {
            width->setSideSpectrumEnabled (shows);
            showWidthValue.set (shows);
        }
    });
}

// Weak references are cleared first, and the subscription is cancelled before the objects its
// callback touches. Each consumer is released before the readers it reads from.
PluginProcessorWrapper::~PluginProcessorWrapper()
{
    masterReference.clear();
    parameterModels.reset();
    pluginStateSubscription.cancel();
    width.reset();
    pluginState.reset();
    levelMeterKernel.reset();
    spectrumAnalyzer.reset();
    updater.reset();
    outputReader.reset();
    inputReader.reset();
}

// Built on first call from processorParameters; later calls return the same object, so its models
// and listeners are made only once.
Parameters& PluginProcessorWrapper::parameters()
{
    if (parameterModels == nullptr)
        parameterModels = std::make_unique<Parameters> (processorParameters());

    return *parameterModels;
}

} // namespace brellis
