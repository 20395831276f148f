/*
 * Builds a meter from one buffer stream. Each buffer's per-channel peak and RMS in dB are computed
 * at once and posted to the message thread. There they feed two return-motion animators, and a
 * hold animator whose output drives a third. A second subscription tracks the largest peak since
 * resetPeaks(). All four animators share one channel-count stream and one clock, so a count change
 * restarts each of them.
 */
#include "analysis/LevelMeterKernel.h"

#include "analysis/Decibels.h"

#include <algorithm>

namespace brellis
{

LevelMeterKernel::LevelMeterKernel (AudioBufferProvider& provider, CurrentTimeProvider clock)
    : maxPeakDB (-std::numeric_limits<float>::infinity()),
      bufferProvider (provider)
{
    // The system only builds the kernel over a source that reports its channel count;
    // without one it starts with no channels and follows the buffers' channel counts.
    jassert (provider.numChannelsPublisher() != nullptr && provider.numChannels().has_value());
    // If the source has no stream, this member publisher stands in; nothing here sends on it, so
    // lengths then change only through the arrays themselves.
    auto& channelCounts = provider.numChannelsPublisher() != nullptr ? *provider.numChannelsPublisher()
                                                                     : noChannelCountChanges;
    const auto numChannels = provider.numChannels().value_or (0);
    const auto negInf = -std::numeric_limits<float>::infinity();

    levelsSubscription = provider.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& buffer)
    {
        // The levels are computed now and captured by value, so the posted task never touches the
        // buffer after this callback returns.
        poster.post ([this, peaks = getPeaksDecibels (buffer), rms = getRMSDecibels (buffer)]
        {
            peakStream.send (peaks);
            rmsStream.send (rms);
        });
    });

    peaksAnimator = std::make_unique<ReturnMotionAnimator> (AnimationSourceBufferProvider { peakStream, channelCounts, numChannels },
                                                            negInf, returnSpeedDBPerSec, clock);
    rmsAnimator = std::make_unique<ReturnMotionAnimator> (AnimationSourceBufferProvider { rmsStream, channelCounts, numChannels },
                                                          negInf, returnSpeedDBPerSec, clock);
    // The hold animator also listens to peakStream; its output feeds the return-motion animator
    // below. An expired hold therefore falls at returnSpeedDBPerSec instead of jumping, e.g. from
    // -3 to -20 dB in about 0.21 s.
    peakHoldsHoldAnimator = std::make_unique<HoldAnimator> (AnimationSourceBufferProvider { peakStream, channelCounts, numChannels },
                                                            negInf, peakHoldTimeSec, clock);
    peakHoldsReturnMotionAnimator = std::make_unique<ReturnMotionAnimator> (
        AnimationSourceBufferProvider { peakHoldsHoldAnimator->updatePublisher(), channelCounts, numChannels },
        negInf, returnSpeedDBPerSec, clock);

    // Runs on the publishing call itself, not posted, so maxPeakDB can lead the animated levels by
    // one message-loop turn.
    cancellable = provider.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& buffer)
    {
        const auto peaks = getPeaksDecibels (buffer);

        // A buffer with no channels yields no peaks, and max_element would return end().
        if (peaks.empty())
            return;

        const auto highest = *std::max_element (peaks.begin(), peaks.end());

        // Only ever raises the maximum; equal or lower peaks publish nothing new.
        if (maxPeakDB.get() < highest)
            maxPeakDB.set (highest);
    });
}

void LevelMeterKernel::resetPeaks()
{
    maxPeakDB.set (-std::numeric_limits<float>::infinity());
}

std::vector<float> LevelMeterKernel::getPeaksDecibels (const juce::AudioBuffer<float>& buffer)
{
    std::vector<float> magnitudes (static_cast<std::size_t> (buffer.getNumChannels()));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        magnitudes[static_cast<std::size_t> (ch)] = buffer.getMagnitude (ch, 0, buffer.getNumSamples());

    return Decibels::gainBufferToDecibels (magnitudes);
}

std::vector<float> LevelMeterKernel::getRMSDecibels (const juce::AudioBuffer<float>& buffer)
{
    std::vector<float> levels (static_cast<std::size_t> (buffer.getNumChannels()));

    // Per-channel RMS over the whole buffer, converted below exactly like the peaks.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        levels[static_cast<std::size_t> (ch)] = buffer.getRMSLevel (ch, 0, buffer.getNumSamples());

    return Decibels::gainBufferToDecibels (levels);
}

} // namespace brellis
