#pragma once

#include <juce_events/juce_events.h>

#include <vector>

namespace brellis
{

/** The live displays' frame clock: one timer that runs the frames of every display
    registered with it, one after another in the same callback, so that the repaints they
    ask for join one paint of the window instead of one paint each. It runs only while a
    display is registered. Shared through juce::SharedResourcePointer. Message thread. */
class FrameClock : private juce::Timer
{
public:
    static constexpr int framesPerSecond = 30;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void frameClockTicked() = 0;
    };

    FrameClock() = default;
    ~FrameClock() override { stopTimer(); }

    void addListener (Listener& listener);
    void removeListener (Listener& listener);

    /** Runs one frame of every registered display now, as the timer does. */
    void tick();

private:
    void timerCallback() override { tick(); }

    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};

} // namespace brellis
