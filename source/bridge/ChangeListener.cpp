/*
 * Bridges JUCE change notifications to handle callbacks, and wraps broadcasters so that a null one
 * is ignored.
 */
#include "bridge/ChangeListener.h"

#include "bridge/GuardedHandle.h"

namespace brellis
{

void JuceChangeBroadcasterWrapper::addChangeListener (juce::ChangeListener* listener)
{
    if (broadcaster != nullptr)
        broadcaster->addChangeListener (listener);
}

void JuceChangeBroadcasterWrapper::removeChangeListener (juce::ChangeListener* listener)
{
    // Off the message thread the removal is skipped and the listener stays registered.
    if (broadcaster != nullptr && GuardedHandle::isOnMessageThread())
        broadcaster->removeChangeListener (listener);
}

void BridgingChangeListener::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto callback = owner.getChangeListenerCallback())
    {
        // The wrapper lives on the stack, so the callback must not keep it beyond the call.
        JuceChangeBroadcasterWrapper wrapper (source);
        callback (wrapper);
    }
}

} // namespace brellis
