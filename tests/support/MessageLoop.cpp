/*
 * Helpers that let tests drive the JUCE message loop from the calling thread: flush messages
 * already queued, flush then keep dispatching for a fixed time, or dispatch until a
 * caller-supplied condition becomes true.
 */
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace tolvane::test
{

void deliverPendingMessages()
{
    auto* messageManager = juce::MessageManager::getInstance();
    // Shared ownership keeps the flag alive for as long as the posted callback holds a copy of it.
    auto arrived = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });

    // Each pass dispatches for at most one millisecond, then checks the flag again.
    while (! *arrived)
        messageManager->runDispatchLoopUntil (1);
}

void pumpMessages (int milliseconds)
{
    deliverPendingMessages();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void runMessageLoopUntil (const std::function<bool()>& condition)
{
    auto* messageManager = juce::MessageManager::getInstance();

    while (! condition())
        messageManager->runDispatchLoopUntil (1);
}

} // namespace tolvane::test
