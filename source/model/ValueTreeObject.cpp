/*
 * Holds the node an object is bound to and the shared ways to fill it from another tree: a child
 * lookup that creates what is missing, and property or property-and-children replacement that
 * treats any tree of the wrong type as empty.
 */
#include "model/ValueTreeObject.h"

namespace brellis
{

ValueTreeObject::ValueTreeObject (const juce::ValueTree& stateToBind)
    : state (stateToBind)
{
}

ValueTreeObject::~ValueTreeObject() = default;

void ValueTreeObject::replaceState (const juce::ValueTree& newState)
{
    state.copyPropertiesAndChildrenFrom (newState, nullptr);
}

juce::ValueTree ValueTreeObject::getOrCreateChildWithType (const juce::ValueTree& owner, const juce::Identifier& type)
{
    if (! owner.isValid())
        return {};

    auto child = owner.getChildWithName (type);

    if (! child.isValid())
    {
        child = juce::ValueTree (type);
        // A copy of the handle refers to the same node and, unlike the const owner, may be
        // changed.
        auto parent = owner;
        parent.appendChild (child, nullptr);
    }

    return child;
}

bool ValueTreeObject::replaceProperties (const juce::ValueTree& newState, const juce::Identifier& type)
{
    if (newState == state)
        return false;

    if (! state.isValid())
        return true;

    if (newState.isValid() && newState.hasType (type))
        state.copyPropertiesFrom (newState, nullptr);
    else
        state.removeAllProperties (nullptr);

    return true;
}

void ValueTreeObject::replacePropertiesAndChildren (const juce::ValueTree& newState, const juce::Identifier& type)
{
    if (newState == state || ! state.isValid())
        return;

    if (newState.isValid() && newState.hasType (type))
    {
        state.copyPropertiesAndChildrenFrom (newState, nullptr);
        return;
    }

    state.removeAllProperties (nullptr);

    // Last to first, so removing a child never shifts the index of one still to be removed.
    for (auto i = state.getNumChildren(); --i >= 0;)
        state.removeChild (i, nullptr);
}

} // namespace brellis
