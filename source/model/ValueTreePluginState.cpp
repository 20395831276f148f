/*
 * Binds the plug-in state to one node, with its flags held in cached values and its channel list
 * bound to the node's "CHANNEL_LIST" child; each change under the node, channels included, becomes
 * a change message. replaceState copies properties first and then refills the same channel list in
 * place, since copying properties leaves the node's children where they are.
 */
#include "model/ValueTreePluginState.h"

#include "model/IDs.h"

namespace brellis
{

ValueTreePluginState::ValueTreePluginState (const juce::ValueTree& node)
    : ValueTreeObject (node),
      channels (state)
{
    concreteTypeValue.referTo (state, IDs::concreteType, nullptr, juce::String());
    linkBandsValue.referTo (state, IDs::linkBands, nullptr, false);
    // Only the default is given here, nothing is written: a node without "showWidth" reads true
    // but stays without it.
    showWidthValue.referTo (state, IDs::showWidth, nullptr, true);
    setDefaultProperties();
    state.addListener (&broadcaster);
}

ValueTreePluginState::~ValueTreePluginState()
{
    state.removeListener (&broadcaster);
}

juce::String ValueTreePluginState::toString() const { return state.toXmlString(); }
juce::String ValueTreePluginState::concreteType() const { return concreteTypeValue.get(); }
bool ValueTreePluginState::linkBands() const { return linkBandsValue.get(); }
void ValueTreePluginState::setLinkBands (bool newValue) { linkBandsValue = newValue; }
bool ValueTreePluginState::showWidth() const { return showWidthValue.get(); }
void ValueTreePluginState::setShowWidth (bool newValue) { showWidthValue = newValue; }
IChannelList* ValueTreePluginState::channelList() { return &channels; }

void ValueTreePluginState::replaceState (const juce::ValueTree& newState)
{
    if (! replaceProperties (newState, IDs::pluginState))
        return;

    setDefaultProperties();

    // A tree of another type counts as empty: its children are not taken either.
    const auto isPluginState = newState.isValid() && newState.hasType (IDs::pluginState);
    // A "PLUGIN_STATE" tree with no "CHANNEL_LIST" child gives an invalid tree here too, which
    // empties the list.
    channels.replaceState (isPluginState ? newState.getChildWithName (IDs::channelList) : juce::ValueTree());
}

void ValueTreePluginState::addChangeListener (juce::ChangeListener* listener) { broadcaster.addChangeListener (listener); }
void ValueTreePluginState::removeChangeListener (juce::ChangeListener* listener) { broadcaster.removeChangeListener (listener); }
void ValueTreePluginState::sendChangeMessage() { broadcaster.sendChangeMessage(); }

void ValueTreePluginState::setDefaultProperties()
{
    if (! state.hasProperty (IDs::linkBands))
        linkBandsValue = false;
}

} // namespace brellis
