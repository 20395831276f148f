/*
 * Forwards each value-tree event the bridging listener receives to the matching std::function
 * member of its owning handle, passing the arguments through unchanged; an event whose function is
 * empty is dropped.
 */
#include "bridge/ValueTreeListener.h"

namespace brellis
{

namespace
{
    // Works for any of the handle's callback members and calls the target only when one is held.
    template <typename Callback, typename... Args>
    void callIfSet (const Callback& callback, Args&&... args)
    {
        if (auto fn = callback) // a copy: the callback may replace itself
            fn (std::forward<Args> (args)...);
    }
} // namespace

// Each override reads the owner's member at the moment of the event, so a callback assigned or
// cleared after registration takes effect on the next event.
void ValueTreeBridgingListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    callIfSet (owner.valueTreePropertyChanged, tree, property);
}

void ValueTreeBridgingListener::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    callIfSet (owner.valueTreeChildAdded, parent, child);
}

void ValueTreeBridgingListener::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex)
{
    callIfSet (owner.valueTreeChildRemoved, parent, child, formerIndex);
}

void ValueTreeBridgingListener::valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex)
{
    callIfSet (owner.valueTreeChildOrderChanged, parent, oldIndex, newIndex);
}

void ValueTreeBridgingListener::valueTreeParentChanged (juce::ValueTree& tree)
{
    callIfSet (owner.valueTreeParentChanged, tree);
}

void ValueTreeBridgingListener::valueTreeRedirected (juce::ValueTree& tree)
{
    callIfSet (owner.valueTreeRedirected, tree);
}

} // namespace brellis
