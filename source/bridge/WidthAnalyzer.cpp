/*
 * Turns the buffers that the input and output sources publish into low-band correlation readings
 * and a stream of side-spectrum frames. The constructor prepares the analysers from the input's
 * channel count and rate, then subscribes analyse() to both sources. analyse() prepares again when
 * the channels, the rate or the LFE flags change, feeds the side spectrum, updates one correlation
 * and publishes the readings. publish() keeps a 100 ms timer running while any reading exists; on
 * each tick, checkForStoppedAudio() clears the readings once no audio has come for
 * clearAfterSeconds.
 */
#include "bridge/WidthAnalyzer.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace brellis
{

namespace
{
    /** Below this magnitude (-120 dBFS) a buffer counts as silent. */
    constexpr float silentMagnitude = 1.0e-6f;

    // NaN marks an absent reading in the atomics, because a float atomic cannot hold an optional;
    // latestInProcess() turns it back into an empty optional.
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    // These are shared by every analyser in the process, and each publish() overwrites them, so
    // they hold whichever instance published last.
    std::atomic<float> latestInput { none }, latestOutput { none };

    // A channel index beyond the buffer's channel count is skipped rather than read.
    bool isSilent (const juce::AudioBuffer<float>& buffer, const std::vector<int>& channels)
    {
        for (const auto channel : channels)
            if (channel < buffer.getNumChannels() && buffer.getMagnitude (channel, 0, buffer.getNumSamples()) > silentMagnitude)
                return false;

        // An empty channel list, for example when every channel is LFE, also counts as silent.
        return true;
    }
} // namespace

WidthAnalyzer::WidthAnalyzer (Sources sourcesToUse, CurrentTimeProvider currentTimeToUse)
    : sources (std::move (sourcesToUse)),
      currentTime (std::move (currentTimeToUse))
{
    // The frame holds exactly one channel, which matches numChannels(); onFrame refills it in
    // place before sending it.
    frame.assign (1, {});
    side.onFrame = [this]
    {
        frame.front().assign (side.magnitudes().begin(), side.magnitudes().end());
        framePublisher.send (frame);
    };

    // An unknown channel count or rate prepares with zero; analyse() prepares again as soon as a
    // buffer's channel count or the input's rate differs.
    prepareFor (sources.input.numChannels().value_or (0), sources.input.sampleRate().value_or (0.0));

    inputSubscription = sources.input.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& buffer) { analyse (buffer, true); });
    outputSubscription = sources.output.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& buffer) { analyse (buffer, false); });
}

WidthAnalyzer::~WidthAnalyzer()
{
    // The timer and both subscriptions end here, before the members they call into are destroyed.
    stopTimer();
    inputSubscription.cancel();
    outputSubscription.cancel();
}

void WidthAnalyzer::setSideSpectrumEnabled (bool shouldBeEnabled)
{
    // Repeating the current state does nothing, so the side analyser is not prepared again for no
    // reason.
    if (sideSpectrumEnabled == shouldBeEnabled)
        return;

    sideSpectrumEnabled = shouldBeEnabled;

    if (sideSpectrumEnabled)
    {
        // Resetting the silence count makes side.add() accept input again even if the analyser had
        // come to rest on silence.
        side.prepare (channels, fftOrder);
        silentSideSamples = 0;
    }
}

void WidthAnalyzer::channelsChanged()
{
    // This only marks the change; prepareFor() reads the LFE flags again on the next buffer that
    // arrives.
    channelsStale = true;
}

void WidthAnalyzer::prepareFor (int numChannels, double rate)
{
    // Channels flagged as LFE are left out, and channels beyond the flag list are kept: six
    // channels with flags {false,false,false,true} keep 0, 1, 2, 4 and 5.
    const auto flags = sources.lfeFlags != nullptr ? sources.lfeFlags() : std::vector<bool>();
    channels.clear();

    for (int c = 0; c < numChannels; ++c)
        if (! (c < static_cast<int> (flags.size()) && flags[static_cast<size_t> (c)]))
            channels.push_back (c);

    // Without a crossover source the cutoff defaults to 100 Hz.
    const auto cutoff = sources.crossoverHz != nullptr ? sources.crossoverHz() : 100.0f;
    inputCorrelation.prepare (rate, channels, cutoff);
    outputCorrelation.prepare (rate, channels, cutoff);
    side.prepare (channels, fftOrder);
    silentSideSamples = 0;

    preparedChannelCount = numChannels;
    preparedRate = rate;
    channelsStale = false;
}

void WidthAnalyzer::analyse (const juce::AudioBuffer<float>& buffer, bool isInput)
{
    // The rate always comes from the input source, for output buffers as well.
    const auto rate = sources.input.sampleRate().value_or (0.0);

    // A buffer that grows from two to six channels, or a change of rate, prepares both
    // correlations and the side spectrum again before it is analysed.
    if (channelsStale || buffer.getNumChannels() != preparedChannelCount || rate != preparedRate)
        prepareFor (buffer.getNumChannels(), rate);

    // An empty buffer can still trigger a new preparation, but it is otherwise ignored.
    if (buffer.getNumSamples() == 0)
        return;

    const auto silent = isSilent (buffer, channels);

    if (isInput && sideSpectrumEnabled)
    {
        // Silence goes in until a frame of it has come out, so the curve falls back; then
        // the analyser rests.
        const auto fftSize = 1 << fftOrder;
        // With an FFT size of 2048, silent buffers keep being added until more than 3072 silent
        // samples have arrived in a row; a non-silent buffer resets the count.
        silentSideSamples = silent ? silentSideSamples + buffer.getNumSamples() : 0;

        if (silentSideSamples <= fftSize + fftSize / 2)
            side.add (buffer);
    }

    if (silent)
        return; // the readings hold until checkForStoppedAudio() clears them

    auto& correlation = isInput ? inputCorrelation : outputCorrelation;
    // The crossover is read again for every buffer that is not silent, so a moved crossover takes
    // effect without a new preparation.
    const auto cutoff = sources.crossoverHz != nullptr ? sources.crossoverHz() : correlation.getCutoff();

    if (cutoff != correlation.getCutoff())
        correlation.setCutoff (cutoff);

    correlation.process (buffer);

    // Only this side's value is replaced, so the other side keeps its last reading.
    auto next = current.get();
    (isInput ? next.input : next.output) = correlation.reading();
    // Only buffers that are not silent move lastAudioTime, so silence alone counts toward
    // clearing.
    lastAudioTime = currentTime();
    publish (next);
}

void WidthAnalyzer::checkForStoppedAudio()
{
    // The check acts only while some reading exists, which is also the only time the timer runs.
    if (current.get().input.has_value() || current.get().output.has_value())
    {
        if (currentTime() - lastAudioTime >= clearAfterSeconds)
        {
            inputCorrelation.reset();
            outputCorrelation.reset();
            // Publishing empty readings also stops the timer, inside publish().
            publish ({});
        }
    }
}

void WidthAnalyzer::publish (WidthReadings readings)
{
    if (readings.input.has_value() || readings.output.has_value())
    {
        // The timer is started only when it is not already running, because starting it again
        // would restart its countdown.
        if (! isTimerRunning())
            startTimer (100);
    }
    else
    {
        stopTimer();
    }

    // An absent reading is stored as NaN.
    latestInput.store (readings.input.value_or (none));
    latestOutput.store (readings.output.value_or (none));

    // Subscribers hear only real changes, since ObservableValue itself would also send equal
    // values.
    if (readings != current.get())
        current.set (readings);
}

WidthReadings WidthAnalyzer::latestInProcess()
{
    WidthReadings readings;
    const auto input = latestInput.load(), output = latestOutput.load();

    if (! std::isnan (input))
        readings.input = input;

    if (! std::isnan (output))
        readings.output = output;

    return readings;
}

SpectrumFrame WidthAnalyzer::readSpectrum() const
{
    return { side.magnitudes() };
}

} // namespace brellis

/** The latest width readings of an editor in this process, for test hosts: returns a bit
    set of the readings present (1 the input's, 2 the output's) and writes them. */
extern "C" __attribute__ ((visibility ("default"), used)) int tolvaneLatestWidthReadings (float* input, float* output)
{
    // The result is 0 when nothing is present; a null pointer skips the write, but its bit is
    // still set.
    const auto readings = brellis::WidthAnalyzer::latestInProcess();
    auto present = 0;

    if (readings.input.has_value())
    {
        present |= 1;
        if (input != nullptr)
            *input = *readings.input;
    }

    if (readings.output.has_value())
    {
        present |= 2;
        if (output != nullptr)
            *output = *readings.output;
    }

    return present;
}
