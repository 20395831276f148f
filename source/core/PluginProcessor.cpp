#include "core/PluginProcessor.h"

#include "core/ParameterFactory.h"
#include "core/SessionBlob.h"
#include "core/Version.h"
#include "dsp/MainProcessorFactory.h"
#include "dsp/NonFiniteGuard.h"
#include "model/IChannelList.h"
#include "model/ValueTreeChannelList.h"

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

    if (auto* method = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (ParameterFactory::methodID)))
        busService->watchMethod (*method);

    stateReplacingService = std::make_unique<PluginStateReplacingService> (pluginState);
    stateSnapshot = std::make_unique<PluginStateSnapshot> (pluginState, pluginStateTree);
    channelList->addChangeListener (&channelListMirror);

    // Brings the channel list in step with the initial layout. The signal path for it is
    // built when the host prepares; until then blocks pass through unprocessed.
    applyBusLayouts (getBusesLayout());
}

AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    // From here on no message-thread callback of this processor runs, and work it posted
    // finds it gone; the members then go in reverse order of declaration.
    holdMessageThread();
    pluginState.channelList()->removeChangeListener (&channelListMirror);
}

template <typename Function>
void AudioPluginAudioProcessor::postStateEdit (Function&& function)
{
    // The caller counted the edit in pendingStateEdits (under flagsLock, together with
    // the flags it expects), so the mirror below never mistakes the list for final.
    juce::MessageManager::callAsync ([this, alive = getAliveFlag(), function = std::forward<Function> (function)]
    {
        // Runs on the message thread, which a destructor elsewhere holds still before it
        // clears the flag: once seen true, the processor lives until this returns.
        if (! alive->load())
            return;

        function();
        --pendingStateEdits;
    });
}

void AudioPluginAudioProcessor::ChannelListMirror::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto current = ProcessorBusService::channelInfoListOf (*owner.pluginState.channelList());
    const juce::ScopedLock sl (owner.flagsLock);

    // Edits still on their way set the expected flags themselves.
    if (owner.pendingStateEdits.load() == 0)
        owner.expectedChannelInfos = current;

    // On the session's channel count, the list holds the latest choice: the restored flags,
    // or the user's edit of them.
    if (owner.sessionChannels.isValid()
        && ValueTreeChannelList::flagsOf (owner.sessionChannels).size() == current.size())
    {
        owner.sessionChannels = owner.pluginStateTree.getChildWithName (IDs::channelList).createCopy();
    }
}

ChannelInfoList AudioPluginAudioProcessor::channelInfosForPreparation()
{
    if (juce::MessageManager::existsAndIsCurrentThread() && pendingStateEdits.load() == 0)
        return ProcessorBusService::channelInfoListOf (*pluginState.channelList());

    const juce::ScopedLock sl (flagsLock);
    return expectedChannelInfos;
}

const juce::String AudioPluginAudioProcessor::getName() const { return productName; }
juce::String AudioPluginAudioProcessor::getVersion() const { return versionString; }

//==============================================================================
void AudioPluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    applyLayoutToTaps();

    // The signal path for the current layout and flags is built here, so the first block
    // is processed at full level, in real time or offline. It takes the rate and block
    // size under its own preparation lock, so a rebuild on the message thread never sees
    // half of them.
    mainProcessor->setChannelInfoList (channelInfosForPreparation());
    mainProcessor->prepareToPlay (sampleRate, samplesPerBlock);

    // The linear-phase method delays the signal; the host compensates what is reported here
    // (and, after a change of method, what the renewal reports from the message thread).
    setLatencySamples (mainProcessor->getLatencySamples());

    inputTap.prepareToPlay (sampleRate, samplesPerBlock);
    outputTap.prepareToPlay (sampleRate, samplesPerBlock);
}

void AudioPluginAudioProcessor::applyLayoutToTaps()
{
    // Each tap has one input bus: the main input set for the input tap, the main output
    // set for the output tap.
    const auto layout = layoutInForce();
    BusesLayout inputTapLayout, outputTapLayout;
    inputTapLayout.inputBuses.add (layout.getMainInputChannelSet());
    outputTapLayout.inputBuses.add (layout.getMainOutputChannelSet());
    inputTap.setBusesLayout (inputTapLayout);
    outputTap.setBusesLayout (outputTapLayout);
}

void AudioPluginAudioProcessor::releaseResources()
{
    mainProcessor->releaseResources();
}

void AudioPluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();

    // A NaN or infinite input sample (a glitch upstream) is taken as silence, so it
    // reaches neither the displays nor the filters.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        NonFiniteGuard::replaceNonFinite (buffer.getWritePointer (channel), numSamples);

    inputTap.processBlock (buffer, midi);
    mainProcessor->processBlock (buffer, midi);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        NonFiniteGuard::replaceNonFinite (samples, numSamples);
        juce::FloatVectorOperations::clip (samples, samples, -outputClipLimit, outputClipLimit, numSamples);
    }

    outputTap.processBlock (buffer, midi);
}

bool AudioPluginAudioProcessor::isSignalPathSettled() const
{
    return pendingStateEdits.load() == 0 && busService->isUpToDate() && mainProcessor->isSettled();
}

//==============================================================================
AudioPluginAudioProcessor::BusesLayout AudioPluginAudioProcessor::layoutInForce() const
{
    const juce::ScopedLock sl (mainProcessor->getPreparationLock());
    return getBusesLayout();
}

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
        const juce::ScopedLock sl (mainProcessor->getPreparationLock());

        if (! juce::AudioProcessor::applyBusLayouts (layouts))
            return false;

        mainProcessor->setBusesLayout (layouts);
    }

    // A new layout takes its default flags, unless the restored session holds flags for
    // exactly this many channels: hosts often apply the session's layout after restoring
    // it (some passing through other layouts first), and the user's choices must survive.
    const auto applied = layoutInForce();
    auto channelInfos = getChannelInfoListOf (applied);

    // The channel list lives on the message thread; a layout applied elsewhere hands its
    // edit over instead of touching the list here.
    const auto posting = ! juce::MessageManager::existsAndIsCurrentThread();

    {
        const juce::ScopedLock sl (flagsLock);

        const auto sessionFlags = ValueTreeChannelList::flagsOf (sessionChannels);

        if (! sessionFlags.empty() && sessionFlags.size() == channelInfos.size())
            for (size_t i = 0; i < channelInfos.size(); ++i)
                channelInfos[i].isLFE = sessionFlags[i];

        expectedChannelInfos = channelInfos;

        if (posting)
            ++pendingStateEdits;
    }

    if (! posting)
    {
        followLayout (channelInfos);
        return true;
    }

    postStateEdit ([this, channelInfos, applied]
    {
        // Hosts often apply several layouts in a row; only the edit for the layout still
        // in force when it arrives is made.
        if (layoutInForce() == applied)
            followLayout (channelInfos);
    });

    return true;
}

void AudioPluginAudioProcessor::followLayout (const ChannelInfoList& channelInfos)
{
    std::vector<bool> flags;
    flags.reserve (channelInfos.size());

    for (const auto& info : channelInfos)
        flags.push_back (info.isLFE);

    pluginState.channelList()->replaceChannels (flags);

    // Unless the host prepared for the new layout already, the installed main processor
    // was built for the previous one: renew it even when the LFE positions stay the same.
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
    return createPluginEditor (*this);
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
    // the last complete copy of it (or a restored state still on its way).
    if (juce::MessageManager::existsAndIsCurrentThread() && ! stateSnapshot->hasPending())
        stateSnapshot->refresh();

    auto pluginStateCopy = stateSnapshot->get();
    keepSessionChannels (pluginStateCopy);

    juce::ValueTree root (IDs::state);
    root.appendChild (parameterCopy, nullptr);
    root.appendChild (pluginStateCopy, nullptr);
    root.setProperty (IDs::pluginVersion, versionString, nullptr);
    root.writeToStream (stream);
}

void AudioPluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Hosts hand back whatever their project file holds: the blob is read without trust,
    // and one that is not a session of ours is ignored.
    const auto root = SessionBlob::read (data, sizeInBytes);

    if (! root.isValid())
        return;

    // Parameters are restored at once, on the caller's thread, under the parameter
    // state's own lock: a host that restores and then changes a parameter expects its
    // change to win, which a restore arriving later on the message thread would undo.
    if (const auto restoredParameters = root.getChildWithName (IDs::parameters); restoredParameters.isValid())
    {
        auto checked = restoredParameters.createCopy();
        SessionBlob::checkParameterValues (checked, parameters);
        parameters.replaceState (checked);
    }

    // The plug-in state lives on the message thread and is replaced there. Until then a
    // save returns the restored state, and a preparation builds for its flags.
    if (const auto restoredPluginState = root.getChildWithName (IDs::pluginState); restoredPluginState.isValid())
    {
        const auto tree = restoredPluginState.createCopy();
        const auto restoredList = tree.getChildWithName (IDs::channelList);
        const auto flags = ValueTreeChannelList::flagsOf (restoredList);
        const auto layoutDefaults = getChannelInfoListOf (layoutInForce());

        {
            const juce::ScopedLock sl (flagsLock);
            expectedChannelInfos = PluginStateReplacingService::fittedFlags (flags, layoutDefaults);
            sessionChannels = restoredList.isValid() ? restoredList.createCopy() : juce::ValueTree();
            ++pendingStateEdits;
        }

        stateSnapshot->setPending (tree);
        postStateEdit ([this, tree] { restorePluginState (tree); });
    }
}

void AudioPluginAudioProcessor::keepSessionChannels (juce::ValueTree& pluginStateCopy)
{
    // A session restored while a layout of fewer channels is in force keeps all its
    // channels in a save, as long as the channels in force still hold its flags: a host
    // that saves before it applies the session's layout must not lose the user's choices.
    const juce::ScopedLock sl (flagsLock);
    const auto savedList = pluginStateCopy.getChildWithName (IDs::channelList);
    const auto liveFlags = ValueTreeChannelList::flagsOf (savedList);
    const auto sessionFlags = ValueTreeChannelList::flagsOf (sessionChannels);

    if (savedList.isValid() && sessionFlags.size() > liveFlags.size()
        && std::equal (liveFlags.begin(), liveFlags.end(), sessionFlags.begin()))
    {
        const auto index = pluginStateCopy.indexOf (savedList);
        pluginStateCopy.removeChild (index, nullptr);
        pluginStateCopy.addChild (sessionChannels.createCopy(), index, nullptr);
    }
}

void AudioPluginAudioProcessor::restorePluginState (const juce::ValueTree& restored)
{
    stateReplacingService->replaceState (restored, getChannelInfoListOf (layoutInForce()));
    stateSnapshot->installed (restored);
}

} // namespace brellis

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new brellis::AudioPluginAudioProcessor();
}
