#include "common/DestructionBroadcaster.h"

#include <algorithm>

namespace brellis
{

DestructionBroadcaster::~DestructionBroadcaster()
{
    notifyDestructionListeners();
}

void DestructionBroadcaster::addDestructionListener (DestructionListener* listener)
{
    if (listener == nullptr)
        return;

    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void DestructionBroadcaster::removeDestructionListener (DestructionListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void DestructionBroadcaster::notifyDestructionListeners()
{
    // Each listener is taken off the list before it is called, so a callback that
    // removes a listener not yet called simply takes it out of the walk.
    while (! listeners.empty())
    {
        auto* listener = listeners.back();
        listeners.pop_back();
        listener->callback();
    }
}

} // namespace brellis
