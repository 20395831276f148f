#pragma once

namespace tolvane::render
{

/** Installs handlers for SIGINT and SIGTERM that only record the signal. Long loops call
    throwIfInterrupted() so that the run stops cleanly and removes its temporary files. */
void installInterruptHandlers();

/** The signal received so far, or 0. */
int interruptSignal() noexcept;

/** Throws Interrupted when a signal has arrived. */
void throwIfInterrupted();

} // namespace tolvane::render
