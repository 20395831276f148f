/*
 * Binds a channel to one node, reading and writing its "isLFE" and "concreteType" through cached
 * values and turning each change in the node's subtree into change messages. replaceState takes
 * another tree's properties but keeps the node's own id.
 */
#include "model/ValueTreeChannel.h"

#include "model/IDs.h"

namespace brellis
{

ValueTreeChannel::ValueTreeChannel (const juce::ValueTree& channelNode)
    : ValueTreeObject (channelNode),
      elementId (ID::readFrom (channelNode))
{
    concreteTypeValue.referTo (state, IDs::concreteType, nullptr, juce::String());
    isLFEValue.referTo (state, IDs::isLFE, nullptr, false);
    setDefaultProperties();
    // Listening starts only after the default is written, so that write sends no change message of
    // its own.
    state.addListener (&broadcaster);
}

ValueTreeChannel::~ValueTreeChannel()
{
    state.removeListener (&broadcaster);
}

juce::String ValueTreeChannel::toString() const { return state.toXmlString(); }
ID ValueTreeChannel::id() const { return elementId; }
juce::String ValueTreeChannel::concreteType() const { return concreteTypeValue.get(); }
bool ValueTreeChannel::isLFE() const { return isLFEValue.get(); }
void ValueTreeChannel::setIsLFE (bool newValue) { isLFEValue = newValue; }

void ValueTreeChannel::replaceState (const juce::ValueTree& newState)
{
    // Read before the copy, which would replace or erase the id; e.g. id "a" taking a tree with id
    // "b" still ends with "a".
    const auto currentId = ID::readFrom (state);

    if (! replaceProperties (newState, IDs::channel))
        return;

    if (state.isValid())
        state.setProperty (IDs::id, currentId.toString(), nullptr);

    setDefaultProperties();
}

void ValueTreeChannel::addChangeListener (juce::ChangeListener* listener) { broadcaster.addChangeListener (listener); }
void ValueTreeChannel::removeChangeListener (juce::ChangeListener* listener) { broadcaster.removeChangeListener (listener); }
void ValueTreeChannel::sendChangeMessage() { broadcaster.sendChangeMessage(); }

void ValueTreeChannel::setDefaultProperties()
{
    if (! state.hasProperty (IDs::isLFE))
        isLFEValue = false;
}

} // namespace brellis
