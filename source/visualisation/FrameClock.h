#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    /** Whether the component is showing on screen, as juce::Component::isShowing() says,
        but asking the window system whether its window is minimised at most every
        minimisedCheckIntervalMs per window: on Linux that question is a round trip to the
        X server, too dear for every display on every frame. */
    bool isShowing (const juce::Component& component);

    static constexpr double minimisedCheckIntervalMs = 500.0;

private:
    void timerCallback() override { tick(); }

    struct WindowState
    {
        const juce::ComponentPeer* peer = nullptr; // compared, never used
        bool minimised = false;
        double checkedAtMs = 0.0;
    };

    std::vector<Listener*> listeners;
    std::vector<WindowState> windows;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};

} // namespace brellis
