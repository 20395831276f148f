#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace brellis
{

/** Calls a function once per display refresh (60 times a second) on its own timer thread,
    never on the message thread. Starts at construction; the destructor stops the timer
    and waits for a callback in progress, so the function is never called afterwards.
    The callback should do no more than post work elsewhere. */
class DisplayRefreshTimer : private juce::HighResolutionTimer
{
public:
    static constexpr int refreshRateHz = 60;

    explicit DisplayRefreshTimer (std::function<void()> callback);
    ~DisplayRefreshTimer() override;

private:
    void hiResTimerCallback() override;

    std::function<void()> callback;
    int tickInCycle = 0;
    std::mutex periodLock; // keeps a period change in the callback from undoing the stop
    bool stopping = false;

    JUCE_DECLARE_NON_COPYABLE (DisplayRefreshTimer)
};

} // namespace brellis
