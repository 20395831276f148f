#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace brellis
{

/** Paces frames at a steady rate from the refreshes of a display that refreshes faster:
    a frame is due at each multiple of the frame period, and runs at the first refresh that
    comes no more than a few milliseconds before it, so that the frames keep the rate on
    average whatever the display's own rate (30, 40, 30 ms apart at 100 Hz; every second
    refresh at 60 Hz). After a pause it starts again from the refresh that ends it. */
class FramePacer
{
public:
    static constexpr double earlinessMs = 4.0;

    explicit FramePacer (double framesPerSecond) : periodMs (1000.0 / framesPerSecond) {}

    /** A refresh at the given time: returns whether a frame runs at it. */
    bool refresh (double nowMs);

private:
    double periodMs, nextMs = 0.0;
    bool started = false;
};

/** The live displays' frame clock: it runs the frames of every display registered with it,
    one after another, so that the repaints they ask for join one paint of the window
    instead of one paint each. It runs only while a display is registered. Shared through
    juce::SharedResourcePointer. Message thread.

    Once a registered display shows in a window, the frames follow that window's display
    refresh (its vertical blank), paced to framesPerSecond: the frame and the paint of what
    it changed then run in one callback, and the clock needs no wake-up of its own. Should
    the refreshes stop coming (the window closed), its own timer takes over again within
    refreshTimeoutMs. */
class FrameClock : private juce::Timer,
                   private juce::ComponentPeer::VBlankListener
{
public:
    static constexpr int framesPerSecond = 30;
    static constexpr int refreshTimeoutMs = 250;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void frameClockTicked() = 0;
    };

    FrameClock() = default;
    ~FrameClock() override;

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

    /** Whether the frames follow a window's display refresh (else the clock's own timer). */
    bool followsDisplay() const noexcept { return displayPeer != nullptr; }

    /** A refresh of the display the clock follows, at the given time: runs the frames when
        one is due. */
    void displayRefreshed (double nowMs);

private:
    void timerCallback() override;
    void onVBlank() override;
    void follow (juce::ComponentPeer& peer);
    void stopFollowing();

    struct WindowState
    {
        const juce::ComponentPeer* peer = nullptr; // compared, never used
        bool minimised = false;
        double checkedAtMs = 0.0;
    };

    std::vector<Listener*> listeners;
    std::vector<WindowState> windows;
    FramePacer pacer { framesPerSecond };
    juce::ComponentPeer* displayPeer = nullptr; // only used while ComponentPeer::isValidPeer() says it lives
    double lastRefreshMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FrameClock)
};

} // namespace brellis
