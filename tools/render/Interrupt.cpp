/*
 * Turns a signal into a recorded number and a posted semaphore, and leaves the rest to two
 * consumers: the main run polls receivedSignal through throwIfInterrupted(), and a detached
 * watchdog thread wakes on the semaphore, waits watchdogGrace, then removes every registered
 * temporary file and exits. temporaryFilesLock is shared state: createTemporaryFile,
 * deleteTemporaryFile and finishTemporaryFile change the list and the files on disk under it, and
 * the watchdog takes it and never releases it, so once the watchdog is cleaning up, none of them
 * can complete.
 */
#include "Interrupt.h"

#include "ToolError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvane::render
{

namespace
{
std::atomic<int> receivedSignal { 0 };
// The handler touches this atomic, so it must be lock-free to be usable from a signal handler.
static_assert (std::atomic<int>::is_always_lock_free);

constexpr auto watchdogGrace = std::chrono::seconds (1);

// Used by the watchdog until the process ends, so never destroyed.
sem_t signalArrived;
// Allocated and never freed, so static destruction at exit cannot destroy them while the watchdog
// still uses them.
std::mutex& temporaryFilesLock = *new std::mutex;
std::vector<std::string>& temporaryFiles = *new std::vector<std::string>;

extern "C" void recordSignal (int signalNumber)
{
    // sem_post may set errno, and the interrupted code must see errno as it was before the handler
    // ran.
    const auto savedErrno = errno;
    auto expected = 0;

    // Only the first signal is recorded and posts the semaphore; a second Ctrl-C neither changes
    // the exit code nor wakes the watchdog again.
    if (receivedSignal.compare_exchange_strong (expected, signalNumber))
        sem_post (&signalArrived);

    errno = savedErrno;
}

[[noreturn]] void watchdog()
{
    // Repeats sem_wait whenever it returns without the semaphore having been posted, such as when
    // it is interrupted by a signal.
    while (sem_wait (&signalArrived) != 0)
    {
    }

    std::this_thread::sleep_for (watchdogGrace);

    // The main thread has not finished by now: do its clean-up and end the process.
    temporaryFilesLock.lock();

    // The lock taken just above is never released, so a finishTemporaryFile() rename already in
    // progress completes first and any later one blocks until _exit.
    for (const auto& path : temporaryFiles)
        ::unlink (path.c_str());

    // sizeof - 1 leaves out the terminating null; write and _exit are used instead of streams and
    // exit(), so no destructors or stream buffers run.
    const char message[] = "tolvane: interrupted; no output was written\n";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
    ::_exit (128 + receivedSignal.load());
}
} // namespace

void installInterruptHandlers()
{
    // The semaphore must exist before the watchdog waits on it and before any handler can post it.
    sem_init (&signalArrived, 0, 0);

    try
    {
        std::thread (watchdog).detach();
    }
    catch (const std::system_error&)
    {
        // Without the watchdog, signals are still heard wherever the run looks for them.
    }

    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = 0;

    // Handlers are installed after the watchdog starts, so a recorded signal always has the
    // semaphore ready.
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}

int interruptSignal() noexcept
{
    return receivedSignal.load();
}

void throwIfInterrupted()
{
    if (const auto signalNumber = interruptSignal(); signalNumber != 0)
        throw Interrupted (signalNumber);
}

bool createTemporaryFile (const juce::File& file)
{
    const std::lock_guard lock (temporaryFilesLock);
    const auto path = file.getFullPathName().toStdString();
    // O_EXCL makes creation fail when anything already exists at the path, and holding the lock
    // means a watchdog never sees a file created but not yet listed.
    const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);

    if (fd < 0)
        return false;

    ::close (fd);
    temporaryFiles.push_back (path);
    return true;
}

void deleteTemporaryFile (const juce::File& file)
{
    const std::lock_guard lock (temporaryFilesLock);
    const auto path = file.getFullPathName().toStdString();
    ::unlink (path.c_str());
    std::erase (temporaryFiles, path);
}

void finishTemporaryFile (const juce::File& file, const std::function<void()>& moveIntoPlace)
{
    const std::lock_guard lock (temporaryFilesLock);
    moveIntoPlace();
    std::erase (temporaryFiles, file.getFullPathName().toStdString());
}

} // namespace tolvane::render
