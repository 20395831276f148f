#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace brellis
{

/** Turns every event in the subtree of the node it listens to into a change message.

    The change messages are asynchronous and coalesce: any number of events before the
    message thread gets round to it give one callback per change listener. A message
    still pending when the broadcaster is destroyed is never delivered.
*/
class ValueTreeChangeBroadcaster : public juce::ChangeBroadcaster,
                                   public juce::ValueTree::Listener
{
public:
    ValueTreeChangeBroadcaster() = default;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { sendChangeMessage(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { sendChangeMessage(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { sendChangeMessage(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { sendChangeMessage(); }
    void valueTreeParentChanged (juce::ValueTree&) override { sendChangeMessage(); }
    void valueTreeRedirected (juce::ValueTree&) override { sendChangeMessage(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ValueTreeChangeBroadcaster)
};

} // namespace brellis
