#include "visualisation/FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using brellis::FrameClock;
using brellis::FramePacer;

namespace
{

/** The times of the frames a pacer runs over the refreshes of a display at the given rate
    (with a little jitter, as a timer-driven refresh has), from start for the given span. */
std::vector<double> pacedFrames (FramePacer& pacer, double refreshHz, double startMs, double spanMs)
{
    std::vector<double> frames;
    const auto interval = 1000.0 / refreshHz;

    for (int i = 0; startMs + i * interval < startMs + spanMs; ++i)
    {
        const auto jitter = 0.4 * std::sin (i * 1.7);
        const auto now = startMs + i * interval + jitter;

        if (pacer.refresh (now))
            frames.push_back (now);
    }

    return frames;
}

} // namespace

// Thirty frames a second from displays that refresh at 60 Hz or faster, evenly enough: no
// two frames closer than the frame period less a refresh, none further apart than the
// period plus one refresh.
TEST (FramePacer, KeepsThirtyFramesASecondWhateverTheDisplaysRate)
{
    for (const auto hz : { 60.0, 100.0, 120.0, 144.0, 240.0 })
    {
        SCOPED_TRACE (hz);
        FramePacer pacer (30.0);
        const auto frames = pacedFrames (pacer, hz, 1000.0, 10000.0);

        EXPECT_NEAR (static_cast<double> (frames.size()), 300.0, 1.0);

        for (size_t i = 1; i < frames.size(); ++i)
        {
            const auto gap = frames[i] - frames[i - 1];
            EXPECT_GT (gap, 1000.0 / 30.0 - 1000.0 / hz - 1.0);
            EXPECT_LT (gap, 1000.0 / 30.0 + 1000.0 / hz + 1.0);
        }
    }
}

// After a pause (the display stopped refreshing, or a busy message thread), the first
// refresh runs a frame and the missed frames are not made up in a burst.
TEST (FramePacer, AfterAPauseStartsAgainWithoutABurst)
{
    FramePacer pacer (30.0);
    pacedFrames (pacer, 100.0, 0.0, 1000.0);

    const auto frames = pacedFrames (pacer, 100.0, 3000.0, 200.0);
    ASSERT_FALSE (frames.empty());
    EXPECT_NEAR (frames.front(), 3000.0, 1.0);
    EXPECT_NEAR (static_cast<double> (frames.size()), 6.0, 1.0);
}

// The clock runs its displays' frames on the display's refreshes, paced.
TEST (FrameClock, RunsTheFramesOnTheDisplaysRefreshes)
{
    struct Counter : FrameClock::Listener
    {
        void frameClockTicked() override { ++ticks; }
        int ticks = 0;
    };

    FrameClock clock;
    Counter a, b;
    clock.addListener (a);
    clock.addListener (b);

    for (int i = 0; i < 100; ++i) // one second of a 100 Hz display
        clock.displayRefreshed (5000.0 + i * 10.0);

    EXPECT_NEAR (a.ticks, 30, 1);
    EXPECT_EQ (a.ticks, b.ticks);

    clock.removeListener (a);
    clock.removeListener (b);
}
