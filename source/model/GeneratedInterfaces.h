#pragma once

// The regular layer of the state interfaces: every operation of the channel, the
// channel list and the plug-in state as a virtual, with the list operations that
// follow from the others. The hand-written interfaces (IChannel, IChannelList,
// IPluginState) derive from these and add what cannot be derived mechanically.

#include "common/DestructionBroadcaster.h"
#include "model/ID.h"
#include "model/StateInterfaces.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace brellis
{

class IChannel;
class IChannelList;

class IChannelGeneratedInterface : public IStringConvertible,
                                   public IChangeBroadcaster,
                                   public DestructionBroadcaster
{
public:
    virtual ID id() const = 0;
    virtual juce::String concreteType() const = 0;
    virtual bool isLFE() const = 0;
    virtual void setIsLFE (bool newValue) = 0;
    virtual void replaceState (const juce::ValueTree& newState) = 0;
};

class IChannelListGeneratedInterface : public IStringConvertible,
                                       public IChangeBroadcaster,
                                       public DestructionBroadcaster,
                                       public Iterable<IChannel>
{
public:
    virtual void addChannel (bool isLFE) = 0;
    virtual IChannel* add (bool isLFE) = 0;
    virtual void remove (int index) = 0;

    /** Removes every element the predicate holds for, checking each element once. */
    virtual void removeIf (const std::function<bool (IChannel*)>& predicate)
    {
        auto i = 0;
        auto n = size();

        while (i < n)
        {
            if (predicate ((*this)[i]))
            {
                remove (i);
                n = size();
            }
            else
            {
                ++i;
            }
        }
    }

    virtual void removeAll()
    {
        removeIf ([] (IChannel*) { return true; });
    }

    virtual void removeLast() = 0;
    virtual void replaceChannels (const std::vector<bool>& isLFEs) = 0;
    virtual void replaceState (const juce::ValueTree& newState) = 0;
};

class IPluginStateGeneratedInterface : public IStringConvertible,
                                       public IChangeBroadcaster,
                                       public DestructionBroadcaster
{
public:
    virtual juce::String concreteType() const = 0;
    virtual bool linkBands() const = 0;
    virtual void setLinkBands (bool newValue) = 0;
    virtual bool showWidth() const = 0;
    virtual void setShowWidth (bool newValue) = 0;
    virtual IChannelList* channelList() = 0;
    virtual void replaceState (const juce::ValueTree& newState) = 0;
};

} // namespace brellis
