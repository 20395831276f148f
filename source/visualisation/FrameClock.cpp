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

} // namespace brellis
