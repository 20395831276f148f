#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tolvane::render
{

/** Installs handlers for SIGINT, SIGTERM and SIGHUP that only record the signal. Long
    loops call throwIfInterrupted() so that the run stops cleanly and removes its
    temporary files.

    As a backstop for work that cannot look at the flag (a framework call that takes
    long), a watchdog thread ends the program itself when it has not stopped within a
    second of the signal: it removes the temporary files registered below, prints the
    same one-line message and exits with 128 + the signal number. */
void installInterruptHandlers();

/** The signal received so far, or 0. */
int interruptSignal() noexcept;

/** Throws Interrupted when a signal has arrived. */
void throwIfInterrupted();

/** Creates a new, empty temporary file (never an existing one) and registers it for
    the watchdog to remove; false, with errno set, when it cannot be created. */
bool createTemporaryFile (const juce::File& file);

/** Removes a temporary file and forgets it. */
void deleteTemporaryFile (const juce::File& file);

/** Runs `moveIntoPlace` (which gives the temporary file its final name) and forgets the
    temporary file, with the watchdog held off meanwhile, so that an interrupt removes
    either the temporary file or nothing, never a file just put in place. */
void finishTemporaryFile (const juce::File& file, const std::function<void()>& moveIntoPlace);

} // namespace tolvane::render
