/*
 * Stores the raw and animated arrays and the time of the last update; a read computes each element
 * as the animated value minus speed × elapsed time, floored at the raw value. receive() freezes
 * the motion at the arrival time into a new animated array, which is published through the
 * observable value, then records the new raw array. Length changes from either stream restart
 * every element at the initial value.
 */
#include "analysis/ReturnMotionAnimator.h"

#include <algorithm>

namespace brellis
{

ReturnMotionAnimator::ReturnMotionAnimator (AnimationSourceBufferProvider source,
                                            float initial,
                                            float speed,
                                            CurrentTimeProvider clock)
    : returnSpeedPerSec (speed),
      rawBufferAtLastUpdate (static_cast<std::size_t> (std::max (0, source.bufferLength)), initial),
      animatedBufferAtLastUpdate (rawBufferAtLastUpdate),
      lastUpdateTime (clock()),
      currentTimeProvider (std::move (clock)),
      initialValue (initial)
{
    cancellable1 = source.bufferPublisher.subscribe ([this] (const std::vector<float>& raw) { receive (raw); });
    cancellable2 = source.bufferLengthChangePublisher.subscribe ([this] (int length) { reset (length); });
}

std::vector<float> ReturnMotionAnimator::current() const
{
    return currentAt (currentTimeProvider());
}

void ReturnMotionAnimator::currentInto (std::vector<float>& result) const
{
    currentAt (currentTimeProvider(), result);
}

std::vector<float> ReturnMotionAnimator::currentAt (double time) const
{
    std::vector<float> result;
    currentAt (time, result);
    return result;
}

void ReturnMotionAnimator::currentAt (double time, std::vector<float>& result) const
{
    const auto& animated = animatedBufferAtLastUpdate.get();
    const auto fall = static_cast<float> (returnSpeedPerSec * (time - lastUpdateTime));
    result.resize (animated.size());

    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = std::max (rawBufferAtLastUpdate[i], animated[i] - fall);
}

void ReturnMotionAnimator::receive (const std::vector<float>& raw)
{
    // A mismatch restarts at the initial value; with -infinity, each element simply takes the raw
    // value on the next read.
    if (raw.size() != animatedBufferAtLastUpdate.get().size() || raw.size() != rawBufferAtLastUpdate.size())
    {
        rawBufferAtLastUpdate.assign (raw.size(), initialValue);
        animatedBufferAtLastUpdate.set (rawBufferAtLastUpdate);
        lastUpdateTime = currentTimeProvider();
    }

    const auto now = currentTimeProvider();
    // Computed with the old raw floor; the new raw takes effect on the next read, where max lifts
    // an element at once if the raw value is higher.
    auto animated = currentAt (now);
    rawBufferAtLastUpdate = raw;
    lastUpdateTime = now;
    animatedBufferAtLastUpdate.set (std::move (animated));
}

void ReturnMotionAnimator::reset (int length)
{
    rawBufferAtLastUpdate.assign (static_cast<std::size_t> (std::max (0, length)), initialValue);
    // Restarting the clock here keeps the next read from subtracting a fall measured from before
    // the reset.
    lastUpdateTime = currentTimeProvider();
    animatedBufferAtLastUpdate.set (rawBufferAtLastUpdate);
}

} // namespace brellis
