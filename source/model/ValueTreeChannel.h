#pragma once

#include "model/IChannel.h"
#include "model/ValueTreeChangeBroadcaster.h"
#include "model/ValueTreeObject.h"

namespace brellis
{

/** A channel bound to a "CHANNEL" node of the channel list. */
class ValueTreeChannel : public IChannel,
                         public ValueTreeObject
{
public:
    /** Binds to the given "CHANNEL" node and takes its id; writes "isLFE" = false when
        the node lacks it. Only the channel list creates channels. */
    explicit ValueTreeChannel (const juce::ValueTree& channelNode);
    ~ValueTreeChannel() override;

    juce::String toString() const override;
    ID id() const override;
    juce::String concreteType() const override;
    bool isLFE() const override;
    void setIsLFE (bool newValue) override;

    /** Takes the properties of a "CHANNEL" tree (clears them for any other tree) and
        keeps this channel's id. */
    void replaceState (const juce::ValueTree& newState) override;

    void addChangeListener (juce::ChangeListener* listener) override;
    void removeChangeListener (juce::ChangeListener* listener) override;
    void sendChangeMessage() override;

    /** The "concreteType" of every channel the system creates. */
    static inline const juce::String channelType { "Channel" };

private:
    void setDefaultProperties();

    const ID elementId;
    juce::CachedValue<juce::String> concreteTypeValue;
    juce::CachedValue<bool> isLFEValue;
    ValueTreeChangeBroadcaster broadcaster;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeChannel)
};

} // namespace brellis
