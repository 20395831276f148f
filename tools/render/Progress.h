#pragma once

#include <juce_core/juce_core.h>

namespace tolvane::render
{

/** "12.5 s" below a minute, "4:05.2" or "1:02:03" above. */
juce::String formatDuration (double seconds);

/** A one-line progress bar on standard error: percent, speed as a multiple of real
    time and the time left. It draws only when enabled (stderr is a terminal and the
    user did not ask for quiet), and only once the render has run for a moment, so
    short files show nothing but their summary. */
class ProgressDisplay
{
public:
    ProgressDisplay (bool enabled, juce::String label, juce::int64 totalSamples, double sampleRate);
    ~ProgressDisplay();

    void update (juce::int64 samplesDone);

    /** Removes the bar from the terminal line. */
    void clear();

    /** The line the bar shows for the given state; public for tests of the format. */
    static juce::String formatBar (const juce::String& label, double fraction, double speed, double secondsLeft, int width);

private:
    bool enabled;
    juce::String label;
    juce::int64 totalSamples;
    double sampleRate;
    double startMs, lastDrawMs = 0.0;
    bool drawn = false;
};

/** True when standard error is a terminal. */
bool standardErrorIsTerminal();

} // namespace tolvane::render
