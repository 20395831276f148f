#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brellis
{

/** The base of every object bound to a value-tree node. */
class ValueTreeObject
{
public:
    /** Binds to the given node, which may be invalid. */
    explicit ValueTreeObject (const juce::ValueTree& stateToBind);
    virtual ~ValueTreeObject();

    /** Copies the properties and children of the given tree into this object's node. */
    virtual void replaceState (const juce::ValueTree& newState);

    /** The node this object is bound to (may be invalid). */
    juce::ValueTree state;

protected:
    /** The first child of the owner with the given type, created and appended when the
        owner has none. An invalid owner gives an invalid tree. */
    static juce::ValueTree getOrCreateChildWithType (const juce::ValueTree& owner, const juce::Identifier& type);

    /** Takes over the properties of the new tree when it is a node of the given type,
        otherwise removes every property of this object's node. Returns false, changing
        nothing, when the new tree is this object's own node. */
    bool replaceProperties (const juce::ValueTree& newState, const juce::Identifier& type);

    /** Takes over the properties and deep copies of the children of the new tree when it
        is a node of the given type, otherwise removes every property and then every
        child (last to first). Does nothing when the new tree is this object's own node. */
    void replacePropertiesAndChildren (const juce::ValueTree& newState, const juce::Identifier& type);

    JUCE_DECLARE_NON_COPYABLE (ValueTreeObject)
};

} // namespace brellis
