#pragma once

#include "common/ChannelInfo.h"
#include "dsp/IGracefulUpdatableProcessor.h"
#include "dsp/IMainProcessor.h"
#include "dsp/IMainProcessorFactory.h"

#include <memory>

namespace brellis
{

/** The renewal interface of the signal path. */
class IGracefulUpdatableMainProcessor : public IGracefulUpdatableProcessor
{
public:
    using IGracefulUpdatableProcessor::IGracefulUpdatableProcessor;

    /** Message thread: asks for a new main processor built for the given channel description. */
    virtual void requestToRenewMainProcessor (ChannelInfoList list) = 0;
    virtual const IMainProcessor* getMainProcessor() const = 0;
    virtual IMainProcessor* getMainProcessor() = 0;
};

/** Runs every block through the current main processor, and replaces that processor
    behind a fade whenever the channel description changes.

    Preparing builds and installs the main processor for the current layout at once, so
    processing starts at full level. Later renewals, while playing in real time, fade the
    output out, build the new processor on the message thread while it is silent, and
    fade back in. While the host processes offline the new processor is built as soon as
    it is asked for and the audio thread switches to it the moment its fade-out reaches
    silence, so a faster-than-real-time render never waits in silence. */
class GracefulUpdatableMainProcessor : public IGracefulUpdatableMainProcessor
{
public:
    GracefulUpdatableMainProcessor (juce::AudioProcessor& parent, std::unique_ptr<IMainProcessorFactory> factory);
    ~GracefulUpdatableMainProcessor() override;

    void requestToRenewMainProcessor (ChannelInfoList list) override;
    const IMainProcessor* getMainProcessor() const override;
    IMainProcessor* getMainProcessor() override;

    /** Any thread but the audio thread: the channel description the next preparation (or
        rebuild) builds for. Entries beyond the parent's channel count are dropped; missing
        ones are non-LFE. */
    void setChannelInfoList (ChannelInfoList list);

    /** True when the current main processor runs at full level with no renewal under way,
        and uses the method the parent's parameters select. The latency this processor
        reports (getLatencySamples) is the installed main processor's. */
    bool isSettled() const;

    /** The method of the installed main processor. */
    ProcessingMethod getInstalledMethod() const;

    /** How many main processors have been installed so far. */
    int getNumRenewals() const noexcept { return numRenewals.load(); }

    /** Held while the parent changes its bus layout off the message thread, so the
        rebuild never reads a layout that is being changed. */
    const juce::CriticalSection& getPreparationLock() const noexcept { return preparationLock; }

protected:
    void prepareToPlayImpl (double sampleRate, int blockSize) override;
    void processBlockImpl (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void releaseResourcesImpl() override;
    void onBecomeSilent() override;
    bool switchToStandbyOnAudioThread() noexcept override;
    int fadeInHoldOnAudioThread() const noexcept override;
    bool hasStandbyOffer() const noexcept override;
    void onWatchFade() override;
    bool waitsForRebuildWhenSilent() const noexcept override;

private:
    /** Under the preparation lock: a prepared main processor for the parent's layout and
        the pending channel description. */
    std::unique_ptr<IMainProcessor> build();

    /** Under the preparation lock, while the audio thread does not use the current one. */
    void install (std::unique_ptr<IMainProcessor> created);

    /** Message thread: takes ownership of a standby the audio thread has switched to.
        Returns true if it did. */
    bool adoptSwitchedStandby();

    /** Message thread, outside the preparation lock: tells the parent the latency of the
        processor installed now. */
    void reportLatencyToParent();

    juce::AudioProcessor& parentProcessor;
    std::unique_ptr<IMainProcessor> mainProcessor;
    std::unique_ptr<IMainProcessorFactory> factory;
    std::atomic<bool> isMainProcessorReady { false };
    ChannelInfoList pendingChannelInfoList;

    // What the installed processor was built for.
    ChannelInfoList installedChannelInfoList;
    juce::AudioProcessor::BusesLayout installedLayout;
    ProcessingMethod installedMethod = ProcessingMethod::summing;
    ProcessingMethod standbyMethod = ProcessingMethod::summing;

    // The processor the audio thread runs: the installed one, or a standby it switched to.
    std::atomic<IMainProcessor*> active { nullptr };

    // Offline renewals: a processor built ahead (owned here, message thread) and the offer
    // of it to the audio thread, which takes it by exchanging the offer for null.
    std::unique_ptr<IMainProcessor> standby;
    ChannelInfoList standbyChannelInfoList;
    std::atomic<IMainProcessor*> standbyOffer { nullptr };

    std::atomic<int> numRenewals { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GracefulUpdatableMainProcessor)
};

} // namespace brellis
