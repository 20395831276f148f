#include "visualisation/FrameClock.h"

#include <algorithm>

namespace brellis
{

bool FramePacer::refresh (double nowMs)
{
    if (started && nowMs + earlinessMs < nextMs)
        return false;

    // After a pause longer than a frame, count from now rather than run the missed frames.
    nextMs = started && nowMs - nextMs < periodMs ? nextMs + periodMs : nowMs + periodMs;
    started = true;
    return true;
}

FrameClock::~FrameClock()
{
    stopFollowing();
    stopTimer();
}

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
    {
        stopFollowing();
        stopTimer();
    }
}

void FrameClock::timerCallback()
{
    if (displayPeer != nullptr)
    {
        // Following a display: the timer only watches that its refreshes still come.
        if (juce::Time::getMillisecondCounterHiRes() - lastRefreshMs < refreshTimeoutMs)
            return;

        stopFollowing();
    }

    tick();
}

void FrameClock::onVBlank()
{
    displayRefreshed (juce::Time::getMillisecondCounterHiRes());
}

void FrameClock::displayRefreshed (double nowMs)
{
    lastRefreshMs = nowMs;

    if (pacer.refresh (nowMs))
        tick();
}

void FrameClock::follow (juce::ComponentPeer& peer)
{
    displayPeer = &peer;
    peer.addVBlankListener (this);
    lastRefreshMs = juce::Time::getMillisecondCounterHiRes();
    startTimer (refreshTimeoutMs);
}

void FrameClock::stopFollowing()
{
    if (displayPeer == nullptr)
        return;

    // A closed window's peer is gone, and its listeners with it.
    if (juce::ComponentPeer::isValidPeer (displayPeer))
        displayPeer->removeVBlankListener (this);

    displayPeer = nullptr;

    if (! listeners.empty())
        startTimerHz (framesPerSecond);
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

    if (displayPeer == nullptr && ! window->minimised && ! listeners.empty())
        follow (*peer);

    return ! window->minimised;
}

} // namespace brellis
