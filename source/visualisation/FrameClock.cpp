#include "visualisation/FrameClock.h"

#include <algorithm>

namespace brellis
{

void FrameClock::addListener (Listener& listener)
{
    if (std::find (listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back (&listener);

    if (! isTimerRunning())
        startTimerHz (framesPerSecond);
}

void FrameClock::removeListener (Listener& listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), &listener), listeners.end());

    if (listeners.empty())
        stopTimer();
}

void FrameClock::tick()
{
    // A display's frame may add or remove displays (a view made anew): run the frames of
    // those registered when the tick began and are still registered. Should the last one
    // go, the clock itself goes only when this tick is over.
    const juce::SharedResourcePointer<FrameClock> keepAlive;
    const auto registered = listeners;

    for (auto* listener : registered)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->frameClockTicked();
}

bool FrameClock::isShowing (const juce::Component& component)
{
    const auto* top = &component;

    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        top = c;
    }

    auto* peer = top->getPeer();

    if (peer == nullptr)
        return false;

    const auto now = juce::Time::getMillisecondCounterHiRes();
    auto window = std::find_if (windows.begin(), windows.end(), [peer] (const WindowState& w) { return w.peer == peer; });

    if (window == windows.end())
    {
        // Forget windows not asked about for a while (closed ones among them).
        windows.erase (std::remove_if (windows.begin(), windows.end(),
                                       [now] (const WindowState& w) { return now - w.checkedAtMs > 10.0 * minimisedCheckIntervalMs; }),
                       windows.end());
        window = windows.insert (windows.end(), WindowState { peer, peer->isMinimised(), now });
    }
    else if (now - window->checkedAtMs >= minimisedCheckIntervalMs)
    {
        window->minimised = peer->isMinimised();
        window->checkedAtMs = now;
    }

    return ! window->minimised;
}

} // namespace brellis
