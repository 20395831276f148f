#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace brellis
{

class IPluginState;

/** A complete copy of the plug-in state tree that any thread may read.

    The live tree belongs to the message thread and has no lock, so a host that saves
    from another thread reads this copy instead. It is refreshed on the message thread
    after every burst of edits (the state's coalesced change message), and whenever the
    message thread saves, so it never holds a half-edited tree. */
class PluginStateSnapshot : private juce::ChangeListener
{
public:
    PluginStateSnapshot (IPluginState& pluginState, const juce::ValueTree& liveTree);
    ~PluginStateSnapshot() override;

    /** Message thread: copies the live tree now. */
    void refresh();

    /** Any thread: a deep copy of the last complete state. */
    juce::ValueTree get() const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    IPluginState& pluginState;
    juce::ValueTree liveTree;
    juce::ValueTree snapshot;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStateSnapshot)
};

} // namespace brellis
