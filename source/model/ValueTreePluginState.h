#pragma once

#include "model/IPluginState.h"
#include "model/ValueTreeChangeBroadcaster.h"
#include "model/ValueTreeChannelList.h"
#include "model/ValueTreeObject.h"

namespace brellis
{

/** The plug-in state bound to a "PLUGIN_STATE" node. */
class ValueTreePluginState : public IPluginState,
                             public ValueTreeObject
{
public:
    /** Binds to the node itself; gives it a "CHANNEL_LIST" child and "linkBands" = false
        when it lacks them. */
    explicit ValueTreePluginState (const juce::ValueTree& node);
    ~ValueTreePluginState() override;

    juce::String toString() const override;
    juce::String concreteType() const override;
    bool linkBands() const override;
    void setLinkBands (bool newValue) override;

    /** "showWidth"; a state without it (older sessions) shows the width curve. */
    bool showWidth() const override;
    void setShowWidth (bool newValue) override;
    IChannelList* channelList() override;

    /** Takes the properties of a "PLUGIN_STATE" tree and hands its first "CHANNEL_LIST"
        child to the channel list; any other tree clears the properties and empties the
        list. */
    void replaceState (const juce::ValueTree& newState) override;

    void addChangeListener (juce::ChangeListener* listener) override;
    void removeChangeListener (juce::ChangeListener* listener) override;
    void sendChangeMessage() override;

private:
    void setDefaultProperties();

    juce::CachedValue<juce::String> concreteTypeValue;
    juce::CachedValue<bool> linkBandsValue;
    juce::CachedValue<bool> showWidthValue;
    ValueTreeChannelList channels;
    ValueTreeChangeBroadcaster broadcaster;

    JUCE_DECLARE_NON_COPYABLE (ValueTreePluginState)
};

} // namespace brellis
