#pragma once

#include <vector>

namespace brellis
{

/** Receives the announcement that an object it observes is being destroyed. */
class DestructionListener
{
public:
    virtual ~DestructionListener() = default;
    virtual void callback() = 0;
};

/** An object that announces its own destruction.

    Listeners are called from the last added to the first. A listener removed while
    the announcement is in progress is skipped.
*/
class DestructionBroadcaster
{
public:
    DestructionBroadcaster() = default;
    DestructionBroadcaster (const DestructionBroadcaster&) = delete;
    DestructionBroadcaster& operator= (const DestructionBroadcaster&) = delete;
    virtual ~DestructionBroadcaster();

    void addDestructionListener (DestructionListener* listener);
    void removeDestructionListener (DestructionListener* listener);

protected:
    /** Announces the destruction now and empties the list. Derived classes call this
        at the point of their destructor where observers must hear about it; the base
        destructor announces to whoever is left. */
    void notifyDestructionListeners();

private:
    std::vector<DestructionListener*> listeners;
};

} // namespace brellis
