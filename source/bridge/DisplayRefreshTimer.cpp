#include "bridge/DisplayRefreshTimer.h"

namespace brellis
{

namespace
{
// The timer counts whole milliseconds: 17, 17, 16 ms add up to three refreshes in 50 ms.
constexpr int periodsMs[] = { 17, 17, 16 };
}

DisplayRefreshTimer::DisplayRefreshTimer (std::function<void()> callbackToUse)
    : callback (std::move (callbackToUse))
{
    startTimer (periodsMs[0]);
}

DisplayRefreshTimer::~DisplayRefreshTimer()
{
    {
        const std::scoped_lock lock (periodLock);
        stopping = true;
    }

    stopTimer(); // waits for a callback in progress
}

void DisplayRefreshTimer::hiResTimerCallback()
{
    tickInCycle = (tickInCycle + 1) % 3;

    {
        // Restarting with a new period after the destructor's stop would keep the
        // timer thread running, and the destructor would wait for it forever.
        const std::scoped_lock lock (periodLock);

        if (! stopping && periodsMs[tickInCycle] != getTimerInterval())
            startTimer (periodsMs[tickInCycle]);
    }

    if (callback != nullptr)
        callback();
}

} // namespace brellis
