/*
 * Draws a one-line progress bar on standard error and formats the durations it and the render
 * summaries show. A ProgressDisplay records its start time when constructed. update() stays silent
 * for the first 300 ms, then redraws at most every 100 ms by rewriting the terminal line in place.
 * clear(), which the destructor also runs, erases the line only when something was drawn.
 */
#include "Progress.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace tolvane::render
{

namespace
{
constexpr double firstDrawAfterMs = 300.0;
constexpr double redrawEveryMs = 100.0;
constexpr int barWidth = 24;
} // namespace

juce::String formatDuration (double seconds)
{
    // Below a minute the seconds keep one decimal, e.g. 12.46 gives "12.5 s".
    if (seconds < 60.0)
        return juce::String (seconds, 1) + " s";

    // Rounding to tenths before splitting means 245.24 s becomes 2452 tenths, i.e. 245 s with
    // tenth 2, giving "4:05.2"; with hours the tenth is dropped, so 3723.4 gives "1:02:03".
    const auto tenths = static_cast<juce::int64> (std::llround (seconds * 10.0));
    const auto totalSeconds = tenths / 10;
    const auto hours = totalSeconds / 3600;
    const auto minutes = (totalSeconds / 60) % 60;
    const auto secs = totalSeconds % 60;

    if (hours > 0)
        return juce::String (hours) + ":" + juce::String (minutes).paddedLeft ('0', 2) + ":"
             + juce::String (secs).paddedLeft ('0', 2);

    return juce::String (minutes) + ":" + juce::String (secs).paddedLeft ('0', 2) + "." + juce::String (tenths % 10);
}

bool standardErrorIsTerminal()
{
    return ::isatty (STDERR_FILENO) == 1;
}

// A zero total disables drawing, so update() never divides by a zero total to get its fraction.
ProgressDisplay::ProgressDisplay (bool shouldDraw, juce::String name, juce::int64 total, double rate)
    : enabled (shouldDraw && total > 0), label (std::move (name)), totalSamples (total), sampleRate (rate),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

ProgressDisplay::~ProgressDisplay()
{
    clear();
}

juce::String ProgressDisplay::formatBar (const juce::String& name, double fraction, double speed, double secondsLeft, int width)
{
    fraction = juce::jlimit (0.0, 1.0, fraction);
    const auto filled = static_cast<int> (fraction * width);
    return name + " [" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", width - filled)
         + "] " + juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) + "%  "
         + juce::String (speed, 1) + "x real time  " + formatDuration (secondsLeft) + " left";
}

void ProgressDisplay::update (juce::int64 samplesDone)
{
    if (! enabled)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto elapsedMs = now - startMs;

    // lastDrawMs starts at zero, so the first draw waits only on the 300 ms delay; later draws are
    // spaced at least 100 ms apart.
    if (elapsedMs < firstDrawAfterMs || now - lastDrawMs < redrawEveryMs)
        return;

    lastDrawMs = now;
    const auto doneSeconds = static_cast<double> (samplesDone) / sampleRate;
    // Speed is seconds of audio done per wall second, e.g. 10 s of audio in 2 s gives 5.0x, and
    // the time left is the remaining audio seconds divided by that speed.
    const auto speed = doneSeconds / (elapsedMs / 1000.0);
    const auto leftSeconds = speed > 0.0 ? static_cast<double> (totalSamples - samplesDone) / sampleRate / speed : 0.0;
    const auto line = formatBar (label, static_cast<double> (samplesDone) / static_cast<double> (totalSamples), speed,
                                 leftSeconds, barWidth);
    // The carriage return goes back to the line start and the ESC [K sequence erases to the end of
    // the line, so a shorter line leaves no leftover characters.
    std::cerr << "\r\x1b[K" << line << std::flush;
    drawn = true;
}

void ProgressDisplay::clear()
{
    if (drawn)
        std::cerr << "\r\x1b[K" << std::flush;

    drawn = false;
}

} // namespace tolvane::render
