#pragma once

#include "analysis/CurrentTime.h"
#include "analysis/LevelProviders.h"

#include <limits>

namespace brellis
{

/** Each element jumps up at once to a new value above its displayed value and otherwise
    falls linearly at returnSpeedPerSec until it meets the latest raw value. The motion is
    computed when read, from the arrays of the last update and the clock. */
class ReturnMotionAnimator : public BufferAnimator
{
public:
    ReturnMotionAnimator (AnimationSourceBufferProvider sourceProvider,
                          float initialValue = -std::numeric_limits<float>::infinity(),
                          float returnSpeedPerSec = 1.0f,
                          CurrentTimeProvider currentTimeProvider = getCurrentTime);

    std::vector<float> current() const override;

    /** current() written into an array the caller keeps (resized only when its length
        differs), so that a display can read every frame without allocating. */
    void currentInto (std::vector<float>& result) const;
    Publisher<std::vector<float>>& updatePublisher() override { return animatedBufferAtLastUpdate.getPublisher(); }

    float getReturnSpeedPerSec() const noexcept { return returnSpeedPerSec; }

private:
    void receive (const std::vector<float>& raw);
    void reset (int length);
    std::vector<float> currentAt (double time) const;
    void currentAt (double time, std::vector<float>& result) const;

    float returnSpeedPerSec;
    std::vector<float> rawBufferAtLastUpdate;
    ObservableValue<std::vector<float>> animatedBufferAtLastUpdate;
    double lastUpdateTime;
    CurrentTimeProvider currentTimeProvider;
    Subscription cancellable1, cancellable2;
    float initialValue;
};

} // namespace brellis
