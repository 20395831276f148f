/*
 * Keeps a lock-guarded copy of the plug-in state tree that is refreshed on each change message
 * from the state. It also holds an optional pending restored tree, which get() prefers until
 * installed() clears it. Trees are copied outside the lock, so the lock guards only the swap.
 */
#include "core/PluginStateSnapshot.h"

#include "model/IPluginState.h"

namespace brellis
{

PluginStateSnapshot::PluginStateSnapshot (IPluginState& state, const juce::ValueTree& tree)
    : pluginState (state), liveTree (tree)
{
    // Taking a copy before listening gives get() a tree to return before the first change message.
    refresh();
    pluginState.addChangeListener (this);
}

PluginStateSnapshot::~PluginStateSnapshot()
{
    pluginState.removeChangeListener (this);
}

void PluginStateSnapshot::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto copy = liveTree.createCopy();
    const juce::ScopedLock sl (lock);
    snapshot = std::move (copy);
}

juce::ValueTree PluginStateSnapshot::get() const
{
    juce::ValueTree published;

    {
        const juce::ScopedLock sl (lock);
        published = pending.isValid() ? pending : snapshot;
    }

    // The published tree is never edited, so copying it outside the lock is safe.
    return published.createCopy();
}

void PluginStateSnapshot::setPending (const juce::ValueTree& restored)
{
    auto copy = restored.createCopy();
    const juce::ScopedLock sl (lock);
    pending = std::move (copy);
}

void PluginStateSnapshot::installed (const juce::ValueTree& restored)
{
    // The pending tree is cleared only when it equals the installed one, so a newer restore set in
    // the meantime stays what get() returns.
    JUCE_ASSERT_MESSAGE_THREAD

    {
        const juce::ScopedLock sl (lock);

        if (pending.isEquivalentTo (restored))
            pending = {};
    }

    refresh();
}

bool PluginStateSnapshot::hasPending() const
{
    const juce::ScopedLock sl (lock);
    return pending.isValid();
}

void PluginStateSnapshot::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refresh();
}

} // namespace brellis
