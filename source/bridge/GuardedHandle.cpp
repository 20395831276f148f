/*
 * Tracks whether a handle's object still exists through a heap Guard that the object's destruction
 * broadcaster calls. The handle and the object each set one bit in the Guard's atomic state, and
 * whichever finds the other bit already set frees the Guard. The Guard therefore outlives
 * whichever of the two goes first. The destructor unregisters and deletes directly only on the
 * message thread while the object lives.
 */
#include "bridge/GuardedHandle.h"

#include <juce_events/juce_events.h>

namespace brellis
{

/** Shared by the handle and the object's destruction announcement; whichever of the two
    goes second frees it. */
class GuardedHandle::Guard : public DestructionListener
{
public:
    static constexpr int objectGone = 1;
    static constexpr int handleGone = 2;

    void callback() override
    {
        // fetch_or returns the bits from before this call: handleGone there means the handle's
        // destructor already ran and left this Guard for the object to free.
        if ((state.fetch_or (objectGone, std::memory_order_acq_rel) & handleGone) != 0)
            delete this;
    }

    /** Returns true when the listener must now be freed by the caller. */
    bool releaseFromHandle()
    {
        return (state.fetch_or (handleGone, std::memory_order_acq_rel) & objectGone) != 0;
    }

    bool isObjectGone() const noexcept { return (state.load (std::memory_order_acquire) & objectGone) != 0; }

private:
    std::atomic<int> state { 0 };
};

GuardedHandle::GuardedHandle (DestructionBroadcaster* objectBroadcaster)
    : broadcaster (objectBroadcaster)
{
    if (broadcaster != nullptr)
    {
        guard = new Guard();
        broadcaster->addDestructionListener (guard);
    }
}

GuardedHandle::~GuardedHandle()
{
    if (guard == nullptr)
        return;

    // The object still lives here, so removing the listener first keeps any later announcement
    // from reaching the deleted Guard.
    if (isOnMessageThread() && ! guard->isObjectGone())
    {
        broadcaster->removeDestructionListener (guard);
        delete guard;
        return;
    }

    if (guard->releaseFromHandle())
        delete guard;
}

bool GuardedHandle::isInternalAvailable() const noexcept
{
    return guard == nullptr || ! guard->isObjectGone();
}

bool GuardedHandle::isOnMessageThread() noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}

void JuceDestructionBroadcasterWrapper::addDestructionListener (DestructionListenerHandle& listener)
{
    if (isInternalAvailable() && getInternalPtr() != nullptr)
        getInternalPtr()->addDestructionListener (listener.getInternalPtr());
}

void JuceDestructionBroadcasterWrapper::removeDestructionListener (DestructionListenerHandle& listener)
{
    if (mayRemoveListeners() && getInternalPtr() != nullptr)
        getInternalPtr()->removeDestructionListener (listener.getInternalPtr());
}

} // namespace brellis
