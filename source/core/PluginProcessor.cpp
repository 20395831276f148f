#include "core/PluginProcessor.h"

#include "core/ParameterFactory.h"
#include "core/PluginEditor.h"
#include "core/Version.h"
#include "dsp/MainProcessorFactory.h"
#include "model/IChannelList.h"

#include <iostream>

namespace brellis
{

static_assert (versionCode == 66816);

AudioPluginAudioProcessor::BusesProperties AudioPluginAudioProcessor::makeBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, IDs::parameters, ParameterFactory::makeParameterLayout())
{
    std::cerr << getName() << " v" << versionString << std::endl;

    mainProcessor = std::make_unique<GracefulUpdatableMainProcessor> (*this, std::make_unique<MainProcessorFactory>());
    mainProcessor->setBusesLayout (getBusesLayout());

    auto* channelList = pluginState.channelList();
    busService = std::make_unique<ProcessorBusService> (*mainProcessor, *channelList);
    channelList->addChangeListener (busService.get());

    stateReplacingService = std::make_unique<PluginStateReplacingService> (pluginState);
    stateSnapshot = std::make_unique<PluginStateSnapshot> (pluginState, pluginStateTree);

    // Brings the channel list in step with the initial layout, which requests the first
    // signal path: until it is installed, blocks pass through unprocessed.
    applyBusLayouts (getBusesLayout());
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    // Deferred tasks holding a weak reference find the processor gone from here on; the
    // members then go in reverse order of declaration.
    masterReference.clear();
}

const juce::String AudioPluginAudioProcessor::getName() const { return productName; }
juce::String AudioPluginAudioProcessor::getVersion() const { return versionString; }

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    applyLayoutToTaps();

    // The signal path takes the rate and block size under its own preparation lock,
    // so a rebuild on the message thread never sees half of them.
    mainProcessor->prepareToPlay (sampleRate, samplesPerBlock);

    inputTap.prepareToPlay (sampleRate, samplesPerBlock);
    outputTap.prepareToPlay (sampleRate, samplesPerBlock);
}

void AudioPluginAudioProcessor::applyLayoutToTaps()
{
    // Each tap has one input bus: the main input set for the input tap, the main output
    // set for the output tap.
    BusesLayout inputTapLayout, outputTapLayout;
    inputTapLayout.inputBuses.add (getBusesLayout().getMainInputChannelSet());
    outputTapLayout.inputBuses.add (getBusesLayout().getMainOutputChannelSet());
    inputTap.setBusesLayout (inputTapLayout);
    outputTap.setBusesLayout (outputTapLayout);
}

void AudioPluginAudioProcessor::releaseResources()
{
    mainProcessor->releaseResources();
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    inputTap.processBlock (buffer, midi);
    mainProcessor->processBlock (buffer, midi);

    const auto numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -outputClipLimit, outputClipLimit, numSamples);
    }

    outputTap.processBlock (buffer, midi);
}

bool AudioPluginAudioProcessor::isSignalPathSettled() const
{
    return pendingLayoutEdits.load() == 0 && busService->isUpToDate() && mainProcessor->isSettled();
}

//==============================================================================
bool AudioPluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return input == layouts.getMainOutputChannelSet() && input.size() > 0;
}

ChannelInfoList AudioPluginAudioProcessor::getChannelInfoListOf (const BusesLayout& layouts)
{
    ChannelInfoList infos;

    for (const auto type : layouts.getMainInputChannelSet().getChannelTypes())
        infos.push_back ({ type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2 });

    return infos;
}

bool AudioPluginAudioProcessor::applyBusLayouts (const BusesLayout& layouts)
{
    {
        // Hosts may change the layout on any thread; the rebuild on the message thread
        // reads it under the same lock.
        const juce::ScopedLock lock (mainProcessor->getPreparationLock());

        if (! juce::AudioProcessor::applyBusLayouts (layouts))
            return false;

        mainProcessor->setBusesLayout (layouts);
    }

    const auto channelInfos = getChannelInfoListOf (getBusesLayout());

    // The channel list lives on the message thread; a layout applied elsewhere hands its
    // edit over instead of touching the list here.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        followLayout (channelInfos);
    }
    else
    {
        ++pendingLayoutEdits;
        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<AudioPluginAudioProcessor> (this), channelInfos]
        {
            if (auto* processor = weakThis.get())
            {
                processor->followLayout (channelInfos);
                --processor->pendingLayoutEdits;
            }
        });
    }

    return true;
}

void AudioPluginAudioProcessor::followLayout (const ChannelInfoList& channelInfos)
{
    std::vector<bool> flags;
    flags.reserve (channelInfos.size());

    for (const auto& info : channelInfos)
        flags.push_back (info.isLFE);

    pluginState.channelList()->replaceChannels (flags);

    // The installed main processor was built for the previous layout: renew it even
    // when the new layout has the same LFE positions.
    busService->onLayoutApplied();
}

//==============================================================================
double AudioPluginAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool AudioPluginAudioProcessor::acceptsMidi() const { return false; }
bool AudioPluginAudioProcessor::producesMidi() const { return false; }
bool AudioPluginAudioProcessor::isMidiEffect() const { return false; }

bool AudioPluginAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    auto* editor = new AudioPluginAudioProcessorEditor (*this);
    editor->setSize (editorWidth, editorHeight);
    editor->setResizable (true, true);
    editor->setResizeLimits (editorMinWidth, editorMinHeight, editorMaxWidth, editorMaxHeight);
    return editor;
}

int AudioPluginAudioProcessor::getNumPrograms() { return 1; }
int AudioPluginAudioProcessor::getCurrentProgram() { return 0; }
void AudioPluginAudioProcessor::setCurrentProgram (int) {}
const juce::String AudioPluginAudioProcessor::getProgramName (int) { return {}; }
void AudioPluginAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void AudioPluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream stream (destData, false);

    // Flushes the parameter values and copies the tree under the parameter state's lock.
    auto parameterCopy = parameters.copyState();

    // The live plug-in state may only be read on the message thread; other threads take
    // the last complete copy of it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        stateSnapshot->refresh();

    auto pluginStateCopy = stateSnapshot->get();

    juce::ValueTree root (IDs::state);
    root.appendChild (parameterCopy, nullptr);
    root.appendChild (pluginStateCopy, nullptr);
    root.setProperty (IDs::pluginVersion, versionString, nullptr);
    root.writeToStream (stream);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = data != nullptr && sizeInBytes > 0
                          ? juce::ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes))
                          : juce::ValueTree();

    if (! root.isValid() || ! root.hasType (IDs::state))
        return;

    // Parameters are restored at once, on the caller's thread, under the parameter
    // state's own lock: a host that restores and then changes a parameter expects its
    // change to win, which a restore arriving later on the message thread would undo.
    if (const auto restoredParameters = root.getChildWithName (IDs::parameters); restoredParameters.isValid())
        parameters.replaceState (restoredParameters.createCopy());

    // The plug-in state lives on the message thread and is replaced there.
    if (const auto restoredPluginState = root.getChildWithName (IDs::pluginState); restoredPluginState.isValid())
    {
        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<AudioPluginAudioProcessor> (this),
                                          tree = restoredPluginState.createCopy()]
        {
            if (auto* processor = weakThis.get())
                processor->stateReplacingService->replaceState (tree);
        });
    }
}

} // namespace brellis

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brellis::AudioPluginAudioProcessor();
}
