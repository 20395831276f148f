#pragma once

#include "analysis/AudioBufferProvider.h"
#include "analysis/HoldAnimator.h"
#include "analysis/LevelProviders.h"
#include "analysis/ReturnMotionAnimator.h"

#include <memory>

namespace brellis
{

/** Turns the buffers of an audio source into per-channel peak, RMS and peak-hold levels
    with meter ballistics, and tracks the highest peak since the last reset.

    Message thread only. The peak and RMS levels of a buffer are computed when it is
    published and reach the animators one message-loop turn later; the maximum peak is
    updated at once.
*/
class LevelMeterKernel : public LevelsProvider, public ObservablePeakDBProvider
{
public:
    static constexpr float returnSpeedDBPerSec = 80.0f;
    static constexpr double peakHoldTimeSec = 0.8;

    /** The source must report a channel count and a stream of them. */
    explicit LevelMeterKernel (AudioBufferProvider& bufferProvider,
                               CurrentTimeProvider currentTimeProvider = getCurrentTime);

    std::vector<float> peaksDB() const override { return peaksAnimator->current(); }
    std::vector<float> rmsDB() const override { return rmsAnimator->current(); }
    std::vector<float> peakHoldsDB() const override { return peakHoldsReturnMotionAnimator->current(); }

    void readLevelsDB (std::vector<float>& peaks, std::vector<float>& rms, std::vector<float>& holds) const override
    {
        peaksAnimator->currentInto (peaks);
        rmsAnimator->currentInto (rms);
        peakHoldsReturnMotionAnimator->currentInto (holds);
    }

    std::optional<int> numChannels() const override { return bufferProvider.numChannels(); }
    Publisher<int>* numChannelsPublisher() override { return bufferProvider.numChannelsPublisher(); }

    float maxPeakDBAfterReset() const override { return maxPeakDB.get(); }
    void resetPeaks() override;
    Publisher<float>& maxPeakDBPublisher() override { return maxPeakDB.getPublisher(); }

    static std::vector<float> getPeaksDecibels (const juce::AudioBuffer<float>& buffer);
    static std::vector<float> getRMSDecibels (const juce::AudioBuffer<float>& buffer);

private:
    ObservableValue<float> maxPeakDB;
    AudioBufferProvider& bufferProvider;
    Publisher<int> noChannelCountChanges; // stands in when the source has no stream
    Publisher<std::vector<float>> peakStream, rmsStream;
    MessageThreadPoster poster;
    Subscription levelsSubscription;
    std::unique_ptr<ReturnMotionAnimator> peaksAnimator;
    std::unique_ptr<ReturnMotionAnimator> rmsAnimator;
    std::unique_ptr<HoldAnimator> peakHoldsHoldAnimator;
    std::unique_ptr<ReturnMotionAnimator> peakHoldsReturnMotionAnimator;
    Subscription cancellable;
};

} // namespace brellis
