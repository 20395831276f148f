#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace brellis
{

class ValueTreeListenerHandle;

/** The value-tree listener that a ValueTreeListenerHandle registers. Every event goes to
    the handle's current callback for it, synchronously on the calling thread; events whose
    callback is not set are ignored. */
class ValueTreeBridgingListener : public juce::ValueTree::Listener
{
public:
    explicit ValueTreeBridgingListener (ValueTreeListenerHandle& ownerToUse) noexcept : owner (ownerToUse) {}

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged (juce::ValueTree& tree) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

private:
    ValueTreeListenerHandle& owner;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ValueTreeBridgingListener)
    JUCE_DECLARE_NON_COPYABLE (ValueTreeBridgingListener)
};

/** Owns one ValueTreeBridgingListener and the callbacks it forwards to. */
class ValueTreeListenerHandle
{
public:
    std::function<void (juce::ValueTree& tree, const juce::Identifier& property)> valueTreePropertyChanged;
    std::function<void (juce::ValueTree& parent, juce::ValueTree& child)> valueTreeChildAdded;
    std::function<void (juce::ValueTree& parent, juce::ValueTree& child, int formerIndex)> valueTreeChildRemoved;
    std::function<void (juce::ValueTree& parent, int oldIndex, int newIndex)> valueTreeChildOrderChanged;
    std::function<void (juce::ValueTree& tree)> valueTreeParentChanged;
    std::function<void (juce::ValueTree& tree)> valueTreeRedirected;

    ValueTreeListenerHandle() : adapter (std::make_unique<ValueTreeBridgingListener> (*this)) {}

    ValueTreeBridgingListener* getInternalPtr() noexcept { return adapter.get(); }

private:
    std::unique_ptr<ValueTreeBridgingListener> adapter;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeListenerHandle)
};

} // namespace brellis
