#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace brellis
{

/** For an object whose parts run callbacks on the message thread (timers, async updates,
    change messages, posted work) but which a host may destroy on any thread.

    Made the first base class of the owner, it outlives the owner's members and its
    other bases. The owner's destructor calls holdMessageThread() first: off the message
    thread this waits until the message thread is between two messages and keeps it
    there until the whole object is gone, so no callback of it runs meanwhile and none
    starts on a half-destroyed object. Work the owner posted itself checks isAlive()
    through the shared flag, which outlives the object. */
class MessageThreadTeardown
{
public:
    MessageThreadTeardown() = default;
    virtual ~MessageThreadTeardown() = default;

    /** A flag that stays readable after the owner is gone; false from its teardown on. */
    std::shared_ptr<const std::atomic<bool>> getAliveFlag() const noexcept { return alive; }

protected:
    void holdMessageThread()
    {
        if (! juce::MessageManager::existsAndIsCurrentThread() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            lock = std::make_unique<juce::MessageManagerLock>();

        alive->store (false);
    }

private:
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
    std::unique_ptr<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadTeardown)
};

} // namespace brellis
