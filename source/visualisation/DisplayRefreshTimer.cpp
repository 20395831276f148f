#include "visualisation/DisplayRefreshTimer.h"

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
    stopTimer();
}

void DisplayRefreshTimer::hiResTimerCallback()
{
    tickInCycle = (tickInCycle + 1) % 3;

    if (periodsMs[tickInCycle] != getTimerInterval())
        startTimer (periodsMs[tickInCycle]);

    if (callback != nullptr)
        callback();
}

} // namespace brellis
