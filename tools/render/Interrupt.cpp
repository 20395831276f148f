#include "Interrupt.h"

#include "ToolError.h"

#include <atomic>
#include <csignal>

namespace tolvane::render
{

namespace
{
std::atomic<int> receivedSignal { 0 };
static_assert (std::atomic<int>::is_always_lock_free);

extern "C" void recordSignal (int signalNumber)
{
    receivedSignal.store (signalNumber);
}
} // namespace

void installInterruptHandlers()
{
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = 0;
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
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

} // namespace tolvane::render
