#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace brellis
{

/** A value that moves to each new target with an ease-out over 0.1 s. A timer runs only
    while the value moves; onChange is called on the message thread after each step.
    Message thread. */
class EasedValue : private juce::Timer
{
public:
    static constexpr double durationSeconds = 0.1;
    static constexpr int stepsPerSecond = 60;

    explicit EasedValue (float initial = 0.0f) : current (initial), start (initial), target (initial) {}
    ~EasedValue() override { stopTimer(); }

    /** Moves from the current value to the target; an equal target does nothing. */
    void setTarget (float newTarget);

    /** Sets the value at once, ending any movement. */
    void jumpTo (float value);

    float get() const noexcept { return current; }
    float getTarget() const noexcept { return target; }
    bool isMoving() const noexcept { return isTimerRunning(); }

    std::function<void()> onChange;

    /** The ease-out curve (cubic Bézier 0, 0, 0.58, 1): progress 0..1 to eased 0..1. */
    static float easeOut (float progress);

private:
    void timerCallback() override;
    static double now() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    float current, start, target;
    double startTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE (EasedValue)
};

} // namespace brellis
