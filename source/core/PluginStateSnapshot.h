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

    /** Any thread: a deep copy of the last complete state, or of a restored state that
        is still on its way to the message thread. */
    juce::ValueTree get() const;

    /** Any thread: a restored state that saves return until the message thread has
        installed it (see installed). */
    void setPending (const juce::ValueTree& restored);

    /** Message thread: the restored state has been installed; the copy follows the live
        tree again unless a newer restore is on its way. */
    void installed (const juce::ValueTree& restored);

    bool hasPending() const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    IPluginState& pluginState;
    juce::ValueTree liveTree;
    juce::ValueTree snapshot;
    juce::ValueTree pending;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStateSnapshot)
};

} // namespace brellis
