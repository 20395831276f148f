#pragma once

#include <functional>

namespace tolvane::test
{

/** Runs the message loop for the given time. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds or the timeout passes; returns
    whether the condition held. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

} // namespace tolvane::test
