#pragma once

#include "analysis/AudioTap.h"
#include "common/ChannelInfo.h"
#include "core/MessageThreadTeardown.h"
#include "core/PluginStateReplacingService.h"
#include "core/PluginStateSnapshot.h"
#include "core/ProcessorBusService.h"
#include "dsp/GracefulUpdatableMainProcessor.h"
#include "model/IDs.h"
#include "model/ValueTreePluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace brellis
{

/** The object the host creates for each plug-in instance. Hosts may create and destroy it
    on any thread, with or without a message thread of their own running. */
class AudioPluginAudioProcessor : private MessageThreadTeardown,
                                  public juce::AudioProcessor
{
public:
    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override;
    juce::String getVersion() const;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** One entry per channel of the main input, in buffer order; LFE and LFE2 are LFE. */
    static ChannelInfoList getChannelInfoListOf (const BusesLayout& layouts);

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    /** The plug-in state (channel list and "linkBands"); message thread only. */
    IPluginState& getPluginState() noexcept { return pluginState; }

    AudioTap& getInputTap() noexcept { return inputTap; }
    AudioTap& getOutputTap() noexcept { return outputTap; }

    /** The renewable signal path. */
    GracefulUpdatableMainProcessor& getSignalPath() noexcept { return *mainProcessor; }
    const GracefulUpdatableMainProcessor& getSignalPath() const noexcept { return *mainProcessor; }

    /** Message thread. True when the signal path runs at full level for the current
        layout and channel description with no renewal pending. Offline renderers wait
        for this (feeding silence and running the message loop) before they feed audio. */
    bool isSignalPathSettled() const;

    static constexpr float outputClipLimit = 2.0f;

    static constexpr int editorWidth = 810;
    static constexpr int editorHeight = 460;
    static constexpr int editorMinWidth = 660;
    static constexpr int editorMaxWidth = 900;
    static constexpr int editorMinHeight = 380;
    static constexpr int editorMaxHeight = 720;

protected:
    bool applyBusLayouts (const BusesLayout& layouts) override;

private:
    static BusesProperties makeBusesProperties();
    void applyLayoutToTaps();
    /** The layout in force, read under the lock that layout changes take: hosts may change
        it on their own thread while posted work reads it on the message thread. */
    BusesLayout layoutInForce() const;
    void followLayout (const ChannelInfoList& channelInfos);
    void restorePluginState (const juce::ValueTree& restored);
    void keepSessionChannels (juce::ValueTree& pluginStateCopy);

    /** Posts an edit of the plug-in state to the message thread, where it runs only if
        this processor still exists; the caller has counted it in pendingStateEdits. */
    template <typename Function>
    void postStateEdit (Function&& function);

    /** The flags the signal path is prepared for: the channel list's, once the edits on
        their way to the message thread have arrived. */
    ChannelInfoList channelInfosForPreparation();

    /** Keeps the expected flags in step with edits made on the message thread (the
        user's LFE choices). */
    struct ChannelListMirror : public juce::ChangeListener
    {
        explicit ChannelListMirror (AudioPluginAudioProcessor& ownerIn) : owner (ownerIn) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        AudioPluginAudioProcessor& owner;
    };

    static constexpr float tapLengthSeconds = 1.0f;

    AudioTap outputTap { tapLengthSeconds };
    AudioTap inputTap { tapLengthSeconds };
    juce::ValueTree pluginStateTree { IDs::pluginState };
    ValueTreePluginState pluginState { pluginStateTree };
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<GracefulUpdatableMainProcessor> mainProcessor;
    std::unique_ptr<ProcessorBusService> busService;
    std::unique_ptr<PluginStateReplacingService> stateReplacingService;

    // A copy of the plug-in state for hosts that save from another thread.
    std::unique_ptr<PluginStateSnapshot> stateSnapshot;

    // Layout changes and restores whose edit of the plug-in state is still on its way to
    // the message thread.
    std::atomic<int> pendingStateEdits { 0 };

    // What the channel list will hold once those edits have arrived, and the channels of
    // the latest restored session ("CHANNEL_LIST", a copy of its own), with the flags as the
    // user last chose them. Every layout of the session's channel count takes its flags: a
    // host may apply the session's layout after restoring it, and some pass through other
    // layouts on the way. Never touched by the audio thread.
    juce::CriticalSection flagsLock;
    ChannelInfoList expectedChannelInfos;
    juce::ValueTree sessionChannels;
    ChannelListMirror channelListMirror { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPluginAudioProcessor)
};

/** Makes the editor host of a processor at its default size, resizable within its limits.
    The processor's createEditor() calls it; it is defined with the editor. */
juce::AudioProcessorEditor* createPluginEditor (AudioPluginAudioProcessor& processor);

} // namespace brellis
