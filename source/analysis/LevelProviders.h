#pragma once

#include "analysis/AudioBufferProvider.h"
#include "common/Publisher.h"

#include <vector>

namespace brellis
{

/** Per-channel readings a level meter draws, in dB, evaluated at the time of the call. */
class LevelsProvider : public OptionalNumChannelsProvider
{
public:
    virtual std::vector<float> peaksDB() const = 0;
    virtual std::vector<float> rmsDB() const = 0;
    virtual std::vector<float> peakHoldsDB() const = 0;

    /** The three readings written into arrays the caller keeps; a source that can do so
        without allocating once the arrays have their length overrides this. */
    virtual void readLevelsDB (std::vector<float>& peaks, std::vector<float>& rms, std::vector<float>& holds) const
    {
        peaks = peaksDB();
        rms = rmsDB();
        holds = peakHoldsDB();
    }
};

/** The highest peak since the last reset. */
class PeakDBProvider
{
public:
    virtual ~PeakDBProvider() = default;
    virtual float maxPeakDBAfterReset() const = 0;
    virtual void resetPeaks() = 0;
};

/** A PeakDBProvider that announces every new maximum. */
class ObservablePeakDBProvider : public PeakDBProvider
{
public:
    virtual Publisher<float>& maxPeakDBPublisher() = 0;
};

/** An animated array of values. */
class BufferAnimator
{
public:
    virtual ~BufferAnimator() = default;
    virtual std::vector<float> current() const = 0;
    virtual Publisher<std::vector<float>>& updatePublisher() = 0;
};

/** What feeds an animator: raw arrays, changes of their length, and the length to
    start with. The publishers must outlive the animator's use of them or end first;
    the animator's subscriptions handle either order. */
struct AnimationSourceBufferProvider
{
    Publisher<std::vector<float>>& bufferPublisher;
    Publisher<int>& bufferLengthChangePublisher;
    int bufferLength = 0;
};

} // namespace brellis
