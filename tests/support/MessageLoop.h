#pragma once

#include <functional>

namespace tolvane::test
{

/** Delivers every message posted before the call, however long that takes, then runs the
    message loop for the given time more (for timers that should get a chance to fire). */
void pumpMessages (int milliseconds);

/** Delivers every message posted before the call: a marker is posted behind them and the
    loop runs until the marker arrives. */
void deliverPendingMessages();

/** Runs the message loop until the condition holds. There is no time limit here: a wait
    that never ends is ended by the test runner's per-test timeout, so a slow machine can
    make a test slower but never make it fail. */
void runMessageLoopUntil (const std::function<bool()>& condition);

} // namespace tolvane::test
