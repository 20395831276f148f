#pragma once

#include "dsp/ProcessorBase.h"

#include <atomic>

namespace brellis
{

/** A processor that can be rebuilt without clicks: on request it fades its output out
    over 50 ms (a straight line in dB down to -48 dB, which is silence), stays silent
    while the message thread rebuilds it, and fades back in.

    The audio thread only reads and writes the atomic fade state. It never posts a
    message itself (posting takes the message queue's lock); instead, while a fade-out
    is under way a message-thread timer watches for the silent state and then triggers
    the async update that rebuilds the processor. */
class IGracefulUpdatableProcessor : public ProcessorBase, public juce::AsyncUpdater
{
public:
    enum FadeState : int
    {
        FadingOut = 0,
        Silent = 1,
        FadingIn = 2
    };

    static constexpr float fullLevelDb = 0.0f;
    static constexpr float silenceFloorDb = -48.0f;
    static constexpr float silenceThresholdDb = -47.9f;

    using ProcessorBase::ProcessorBase;
    IGracefulUpdatableProcessor();
    ~IGracefulUpdatableProcessor() override;

    void prepareToPlay (double sampleRate, int blockSize) final;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final;
    using ProcessorBase::processBlock;
    void releaseResources() final;

    virtual bool isSilent() const;
    virtual int getFadingDuration() const;
    virtual void onStartFadingOut() {}
    virtual void onStartFadingIn() {}

    /** The fade length in samples for a sample rate: floor(0.05 * rate), with 0.05 as a float. */
    static int fadeLengthFor (double sampleRate);

    /** Level to gain: 10^(level / 20) above the floor, 0 at or below it. */
    static float gainForLevel (float levelDb);

    FadeState getFadeState() const noexcept { return static_cast<FadeState> (fadeState.load()); }

    /** True once a fade-in has reached full level (0 dB) and no fade-out has begun since. */
    bool isAtFullLevel() const noexcept { return fadeState.load() == FadingIn && atFullLevel.load(); }

protected:
    virtual void prepareToPlayImpl (double sampleRate, int blockSize) = 0;
    virtual void processBlockImpl (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void releaseResourcesImpl() = 0;
    void handleAsyncUpdate() override;
    virtual void onBecomeSilent() = 0;

    /** Message thread: asks the audio thread to fade out. Returns true if this call
        started the fade-out, false if one was already running or silence reached. */
    bool startFadingOut();

    /** Message thread: keeps watching the fade (see onWatchFade) without starting one. */
    void watchFade();

    /** Message thread: after the rebuild, lets the audio thread fade back in. A processor
        with latency outputs nothing but its empty delay line at first: the fade-in then
        waits holdSamples (its latency) in silence while the processor fills up. */
    void startFadingIn (int holdSamples = 0);

    /** While no audio runs (preparation): the processor was rebuilt in place and plays at
        full level from the next block, with no fade pending. */
    void installedAtFullLevel();

    /** Audio thread, when a fade-out reaches silence: returns true if a processor built in
        advance was switched in, so the output fades straight back in instead of waiting
        silent for the message thread. Must not allocate, lock or wait. */
    virtual bool switchToStandbyOnAudioThread() noexcept { return false; }

    /** Audio thread, after switchToStandbyOnAudioThread: samples to wait in silence
        before fading in (the latency of the processor switched in). */
    virtual int fadeInHoldOnAudioThread() const noexcept { return 0; }

    /** Message thread, every few milliseconds while a fade-out is under way. */
    virtual void onWatchFade() {}

    /** Audio thread: true when a silent block should wait for the message thread's rebuild
        instead of rendering silence (while the host processes offline, where nothing is
        heard in real time, and never on the message thread itself). */
    virtual bool waitsForRebuildWhenSilent() const noexcept { return false; }

    static constexpr int maxRebuildWaitMs = 2000;

    /** True once a standby processor has been offered to the audio thread (see above). */
    virtual bool hasStandbyOffer() const noexcept { return false; }

    /** Serialises preparation with the message thread's rebuild, so a host that prepares
        on another thread cannot race it. Never taken on the audio thread. */
    juce::CriticalSection preparationLock;

private:
    class SilenceWatcher : public juce::Timer
    {
    public:
        explicit SilenceWatcher (IGracefulUpdatableProcessor& ownerIn) : owner (ownerIn) {}
        void timerCallback() override;

    private:
        IGracefulUpdatableProcessor& owner;
    };

    std::atomic<int> fadeState { FadingIn };
    juce::LinearSmoothedValue<float> fadeLevelDb { fullLevelDb };
    std::atomic<bool> atFullLevel { true };
    std::atomic<int> pendingFadeInHold { 0 };
    int fadeInHoldRemaining = 0; // audio thread
    SilenceWatcher silenceWatcher { *this };

    static constexpr int silenceWatchIntervalMs = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IGracefulUpdatableProcessor)
};

} // namespace brellis
