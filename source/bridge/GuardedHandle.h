#pragma once

#include "bridge/BridgingDestructionListener.h"
#include "common/DestructionBroadcaster.h"

#include <atomic>

namespace brellis
{

/** The base of every handle whose object may die before it: it listens for the object's
    destruction and reports whether the object is still there.

    isInternalAvailable() turns false, on the thread that destroys the object, before the
    object is torn down. From then on the handle never touches the object.

    The handle's own destruction listener is removed again when the handle is destroyed on
    the message thread while the object lives. Destroyed anywhere else, the handle leaves
    the listener registered and the listener frees itself when the object announces its
    destruction; it is never called after it was freed.

    A handle made with no destruction broadcaster (an object that cannot announce its
    destruction) counts its object as available for as long as it lives.
*/
class GuardedHandle
{
public:
    /** Any thread. */
    bool isInternalAvailable() const noexcept;

    /** True when a message manager exists and this thread may act as its thread: it is the
        message thread, or it holds the message manager's lock (on Linux a VST3 host makes
        and deletes the editor on its own thread under that lock, before the plug-in's
        message thread has moved to the host's thread). */
    static bool isOnMessageThread() noexcept;

protected:
    explicit GuardedHandle (DestructionBroadcaster* objectBroadcaster);
    ~GuardedHandle();

    /** Removals act only on the message thread, and only while the object lives. */
    bool mayRemoveListeners() const noexcept { return isOnMessageThread() && isInternalAvailable(); }

    DestructionBroadcaster* getObjectDestructionBroadcaster() const noexcept { return broadcaster; }

private:
    class Guard;

    DestructionBroadcaster* broadcaster;
    Guard* guard = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GuardedHandle)
};

/** A destruction broadcaster as the editor side sees it. */
class JuceDestructionBroadcasterWrapper : public GuardedHandle
{
public:
    explicit JuceDestructionBroadcasterWrapper (DestructionBroadcaster* broadcasterToUse)
        : GuardedHandle (broadcasterToUse) {}

    DestructionBroadcaster* getInternalPtr() const noexcept { return getObjectDestructionBroadcaster(); }

    /** Registers the handle's listener (duplicates ignored); does nothing once the
        broadcaster is gone. */
    void addDestructionListener (DestructionListenerHandle& listener);

    /** Acts only on the message thread and while the broadcaster lives. */
    void removeDestructionListener (DestructionListenerHandle& listener);
};

} // namespace brellis
