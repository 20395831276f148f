#pragma once

#include <stdexcept>
#include <string>

namespace tolvane::render
{

/** Exit codes of the tool. */
enum ExitCode
{
    exitOk = 0,
    exitFailure = 1, // a file could not be read, written or processed
    exitUsage = 2,   // the command line is wrong
    exitCheckFailed = 3, // analyze --max-side: a file has too much side below the crossover
};

/** A failure reported to the user as one line on standard error. */
class ToolError : public std::runtime_error
{
public:
    explicit ToolError (const std::string& message, int exitCodeToUse = exitFailure)
        : std::runtime_error (message), exitCode (exitCodeToUse) {}

    const int exitCode;
};

/** A mistake on the command line (exit code 2). */
class UsageError : public ToolError
{
public:
    explicit UsageError (const std::string& message) : ToolError (message, exitUsage) {}
};

/** The run was stopped by a signal; the exit code is 128 + the signal number. */
class Interrupted : public ToolError
{
public:
    explicit Interrupted (int signalNumber)
        : ToolError ("interrupted; no output was written", 128 + signalNumber) {}
};

} // namespace tolvane::render
