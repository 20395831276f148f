#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace brellis
{

/** A value that moves to each new target with an ease-out over 0.1 s. It steps on its own
    timer, running only while the value moves, or, for a value drawn on a frame clock, when
    its owner calls step() on each frame (so that its repaints join the frame's). onChange
    is called on the message thread after each step. Message thread. */
class EasedValue : private juce::Timer
{
public:
    static constexpr double durationSeconds = 0.1;
    static constexpr int stepsPerSecond = 60;

    enum class Stepping
    {
        ownTimer,
        byOwner
    };

    explicit EasedValue (float initial = 0.0f, Stepping steppingToUse = Stepping::ownTimer)
        : current (initial), start (initial), target (initial), stepping (steppingToUse)
    {
    }
    ~EasedValue() override { stopTimer(); }

    /** Moves from the current value to the target; an equal target does nothing. */
    void setTarget (float newTarget);

    /** Sets the value at once, ending any movement. */
    void jumpTo (float value);

    float get() const noexcept { return current; }
    float getTarget() const noexcept { return target; }
    bool isMoving() const noexcept { return moving; }

    /** Moves the value on to where it is now; does nothing while it rests. */
    void step();

    std::function<void()> onChange;

    /** The ease-out curve (cubic Bézier 0, 0, 0.58, 1): progress 0..1 to eased 0..1. */
    static float easeOut (float progress);

private:
    void timerCallback() override;
    static double now() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    float current, start, target;
    Stepping stepping;
    bool moving = false;
    double startTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE (EasedValue)
};

} // namespace brellis
