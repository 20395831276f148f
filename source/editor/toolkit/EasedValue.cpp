/*
 * Moves a float from where it is to a new target along an ease-out curve over durationSeconds. It
 * is stepped by its own timer or by its owner, and onChange is called after each step or jump.
 */
#include "editor/toolkit/EasedValue.h"

namespace brellis
{

float EasedValue::easeOut (float progress)
{
    if (progress <= 0.0f)
        return 0.0f;

    if (progress >= 1.0f)
        return 1.0f;

    // x(s) = 3 (1 - s) s^2 * 0.58 + s^3 is monotonic; find s for x = progress, return y(s).
    constexpr float x2 = 0.58f;
    auto bezier = [] (float s, float p2) { return 3.0f * (1.0f - s) * s * s * p2 + s * s * s; };

    // Bisection on s: 30 halvings of 0..1 leave s within about 1e-9, finer than float precision.
    float lo = 0.0f, hi = 1.0f, s = progress;

    for (int i = 0; i < 30; ++i)
    {
        s = 0.5f * (lo + hi);

        if (bezier (s, x2) < progress)
            lo = s;
        else
            hi = s;
    }

    // With the curve's y control points at 0 and 1, y is 3 (1 - s) s^2 + s^3.
    return bezier (s, 1.0f);
}

void EasedValue::setTarget (float newTarget)
{
    if (newTarget == target)
        return;

    // Starts from the current, possibly mid-move value, so a new target during a move continues
    // from there without a jump.
    start = current;
    target = newTarget;
    startTime = now();
    moving = true;

    if (stepping == Stepping::ownTimer)
        startTimerHz (stepsPerSecond);
}

void EasedValue::jumpTo (float value)
{
    stopTimer();
    moving = false;
    start = target = current = value;

    if (onChange != nullptr)
        onChange();
}

void EasedValue::timerCallback()
{
    step();
}

void EasedValue::step()
{
    if (! moving)
        return;

    // Progress is elapsed time over 0.1 s, so 0.05 s after setTarget gives 0.5.
    const auto progress = static_cast<float> ((now() - startTime) / durationSeconds);

    if (progress >= 1.0f)
    {
        stopTimer();
        moving = false;
        current = target;
    }
    else
    {
        current = start + (target - start) * easeOut (progress);
    }

    if (onChange != nullptr)
        onChange();
}

} // namespace brellis
