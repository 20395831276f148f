/*
 * Runs the fade state machine around a renewable processor. On the audio thread, processBlock
 * moves a decibel level toward full level or the silence floor. Once a fade-out passes the silence
 * threshold, it either switches to a standby the subclass offers or enters Silent. A
 * message-thread timer, started by startFadingOut or watchFade, sees Silent and triggers an async
 * update. That handler calls onBecomeSilent for the rebuild, after which startFadingIn begins the
 * way back. fadeState is the atomic the two threads share.
 */
#include "dsp/IGracefulUpdatableProcessor.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace brellis
{

IGracefulUpdatableProcessor::IGracefulUpdatableProcessor() = default;

IGracefulUpdatableProcessor::~IGracefulUpdatableProcessor()
{
    // Stopping the timer and cancelling the update means neither calls back into the subclass,
    // whose members are already destroyed by the time this base destructor runs.
    silenceWatcher.stopTimer();
    cancelPendingUpdate();
}

int IGracefulUpdatableProcessor::fadeLengthFor (double sampleRate)
{
    constexpr float fadeSeconds = 0.05f;
    // Example: at 48000 Hz the fade lasts floor(0.05 * 48000) = 2400 samples.
    return static_cast<int> (std::floor (static_cast<double> (fadeSeconds) * sampleRate));
}

float IGracefulUpdatableProcessor::gainForLevel (float levelDb)
{
    // Levels at or below the floor give exactly zero gain. Above it, decibels become 10^(dB/20),
    // so -6 dB gives about 0.501.
    return levelDb > silenceFloorDb ? std::pow (10.0f, 0.05f * levelDb) : 0.0f;
}

bool IGracefulUpdatableProcessor::isSilent() const
{
    return fadeState.load() == Silent;
}

int IGracefulUpdatableProcessor::getFadingDuration() const
{
    return fadeLengthFor (getSampleRate());
}

void IGracefulUpdatableProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock lock (preparationLock);

    setRateAndBufferSizeDetails (sampleRate, samplesPerBlock);

    // A new preparation ends any ramp at once: the level jumps to where it was heading.
    fadeLevelDb.reset (fadeLengthFor (sampleRate));

    prepareToPlayImpl (sampleRate, samplesPerBlock);
}

void IGracefulUpdatableProcessor::releaseResources()
{
    const juce::ScopedLock lock (preparationLock);
    releaseResourcesImpl();
}

void IGracefulUpdatableProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto state = fadeState.load();
    const auto numSamples = buffer.getNumSamples();

    if (state == Silent && waitsForRebuildWhenSilent())
    {
        // Offline, the audio thread sleeps in 1 ms steps, up to maxRebuildWaitMs, for the rebuild
        // to leave Silent. If the wait runs out, the block goes out silent.
        for (int waited = 0; waited < maxRebuildWaitMs && fadeState.load() == Silent; ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        state = fadeState.load();
    }

    if (state == Silent)
    {
        buffer.clear();
        return;
    }

    if (state == FadingIn)
    {
        // The relaxed load is a cheap test. The exchange takes the hold and zeroes it, so each
        // hold is applied once.
        if (pendingFadeInHold.load (std::memory_order_relaxed) != 0)
            fadeInHoldRemaining = pendingFadeInHold.exchange (0);

        // Waiting out the new processor's latency: it runs, and the block stays silent.
        if (fadeInHoldRemaining > 0)
        {
            processBlockImpl (buffer, midi);
            buffer.clear();
            // The hold counts down in whole blocks. Example: a latency of 300 with 256-sample
            // blocks gives two silent blocks (512 samples) before the ramp starts.
            fadeInHoldRemaining -= numSamples;
            return;
        }
    }
    else
    {
        // Outside a fade-in the count is dropped. Otherwise a later fade-in with no hold could
        // inherit a stale one.
        fadeInHoldRemaining = 0;
    }

    const auto target = state == FadingOut ? silenceFloorDb : fullLevelDb;
    // The gain ramps across the block, from the level at its start to the level after skipping
    // numSamples toward the target.
    const auto startGain = gainForLevel (fadeLevelDb.getCurrentValue());
    fadeLevelDb.setTargetValue (target);
    fadeLevelDb.skip (numSamples);
    const auto level = fadeLevelDb.getCurrentValue();
    const auto endGain = gainForLevel (level);

    processBlockImpl (buffer, midi);
    buffer.applyGainRamp (0, numSamples, startGain, endGain);

    if (state == FadingOut)
    {
        if (level <= silenceThresholdDb)
        {
            // A standby taken here starts from the near-silent level reached so far, and waits out
            // its own latency before ramping up.
            if (switchToStandbyOnAudioThread())
            {
                fadeInHoldRemaining = fadeInHoldOnAudioThread();
                fadeState.store (FadingIn);

                // A newer processor offered meanwhile: fade out again for it.
                if (hasStandbyOffer())
                    fadeState.store (FadingOut);
            }
            else
            {
                fadeState.store (Silent); // the message thread's watcher takes it from here
            }
        }
    }
    else if (! atFullLevel.load (std::memory_order_relaxed) && level >= fullLevelDb)
    {
        atFullLevel.store (true);
    }
}

bool IGracefulUpdatableProcessor::startFadingOut()
{
    auto expected = fadeState.load();

    // A failed compare_exchange rewrites expected, hence the loop. A fade-out already running, or
    // Silent, returns false so the caller knows no new fade began.
    while (expected == FadingIn)
    {
        if (fadeState.compare_exchange_strong (expected, FadingOut))
        {
            atFullLevel.store (false);
            silenceWatcher.startTimer (silenceWatchIntervalMs);
            onStartFadingOut();
            return true;
        }
    }

    return false;
}

void IGracefulUpdatableProcessor::installedAtFullLevel()
{
    fadeLevelDb.setCurrentAndTargetValue (fullLevelDb);
    fadeState.store (FadingIn);
    atFullLevel.store (true);
    pendingFadeInHold.store (0);
    fadeInHoldRemaining = 0;
}

void IGracefulUpdatableProcessor::watchFade()
{
    silenceWatcher.startTimer (silenceWatchIntervalMs);
}

void IGracefulUpdatableProcessor::startFadingIn (int holdSamples)
{
    atFullLevel.store (false);
    pendingFadeInHold.store (juce::jmax (0, holdSamples));
    // The exchange makes onStartFadingIn run only on a real change of state, not when the state is
    // already FadingIn.
    const auto previous = fadeState.exchange (FadingIn);

    if (previous != FadingIn)
        onStartFadingIn();
}

// Called on the message thread after triggerAsyncUpdate. The state can change between the trigger
// and this call, so it is tested again.
void IGracefulUpdatableProcessor::handleAsyncUpdate()
{
    // Only a silent processor may be rebuilt: the audio thread no longer touches it.
    if (fadeState.load() == Silent)
        onBecomeSilent();
}

void IGracefulUpdatableProcessor::SilenceWatcher::timerCallback()
{
    // The subclass first gets the chance to adopt a standby the audio thread took, before the
    // state is read.
    owner.onWatchFade();

    const auto state = owner.fadeState.load();

    if (state == Silent)
    {
        stopTimer();
        owner.triggerAsyncUpdate();
    }
    else if (state == FadingIn && ! owner.hasStandbyOffer())
    {
        stopTimer(); // the fade-out ended with a processor switched in on the audio thread
        // This is called again so that a standby switched in between the first call and the state
        // read is still adopted.
        owner.onWatchFade();
    }
}

} // namespace brellis
