/*
 * Holds a per-element maximum fed by a source's publishers: each raw array is merged into the held
 * items using the clock, and every change publishes the held values. A length-change event, or a
 * raw array of a new length, restarts every element at the initial value stamped with the current
 * time.
 */
#include "analysis/HoldAnimator.h"

namespace brellis
{

HoldAnimator::HoldAnimator (AnimationSourceBufferProvider source,
                            float initial,
                            double holdTime,
                            CurrentTimeProvider clock)
    : peakHoldTimeSec (holdTime),
      holded (static_cast<std::size_t> (std::max (0, source.bufferLength)), HoldedItem { initial, clock() }),
      currentTimeProvider (std::move (clock)),
      initialValue (initial)
{
    cancellable1 = source.bufferPublisher.subscribe ([this] (const std::vector<float>& raw) { receive (raw); });
    cancellable2 = source.bufferLengthChangePublisher.subscribe ([this] (int length) { reset (length); });
}

std::vector<float> HoldAnimator::current() const
{
    std::vector<float> values (holded.size());

    for (std::size_t i = 0; i < holded.size(); ++i)
        values[i] = holded[i].value;

    return values;
}

void HoldAnimator::receive (const std::vector<float>& raw)
{
    // The reset publishes once before the merge below publishes again, so an array of a new length
    // sends two updates.
    if (raw.size() != holded.size())
        reset (static_cast<int> (raw.size()));

    const auto now = currentTimeProvider();

    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        auto& item = holded[i];
        const auto v = raw[i];

        // Replaced when the hold has expired or the value is at least as high; with a 0.8 s hold,
        // -3 held at t=1.0 stays until t=1.8 unless something higher arrives.
        if (now > item.time + peakHoldTimeSec || v >= item.value)
            item = { v, now };
    }

    publisher.send (current());
}

void HoldAnimator::reset (int length)
{
    holded.assign (static_cast<std::size_t> (std::max (0, length)), HoldedItem { initialValue, currentTimeProvider() });
    publisher.send (current());
}

} // namespace brellis
