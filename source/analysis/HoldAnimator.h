#pragma once

#include "analysis/CurrentTime.h"
#include "analysis/LevelProviders.h"

#include <limits>

namespace brellis
{

/** A held value and the time it was taken. */
struct HoldedItem
{
    float value;
    double time;
};

/** Holds each element's highest value for peakHoldTimeSec after the last value at or
    above it arrived; the first value after that replaces it, whatever it is. */
class HoldAnimator : public BufferAnimator
{
public:
    HoldAnimator (AnimationSourceBufferProvider sourceProvider,
                  float initialValue = -std::numeric_limits<float>::infinity(),
                  double peakHoldTimeSec = 0.8,
                  CurrentTimeProvider currentTimeProvider = getCurrentTime);

    std::vector<float> current() const override;
    Publisher<std::vector<float>>& updatePublisher() override { return publisher; }

    const std::vector<HoldedItem>& getHolded() const noexcept { return holded; }

private:
    void receive (const std::vector<float>& raw);
    void reset (int length);

    double peakHoldTimeSec;
    std::vector<HoldedItem> holded;
    Publisher<std::vector<float>> publisher;
    CurrentTimeProvider currentTimeProvider;
    Subscription cancellable1, cancellable2;
    float initialValue;
};

} // namespace brellis
