#pragma once

#include "bridge/ChangeListener.h"
#include "bridge/GuardedHandle.h"
#include "model/IChannel.h"
#include "model/IChannelList.h"
#include "model/IPluginState.h"

#include <memory>

namespace brellis
{

/** What the three state handles share: change and destruction listener registration on a
    state object that may die first. Message thread only. Once the object is gone, reads
    return defaults (false, 0, empty text), writes and registrations do nothing. */
template <typename StateObject>
class StateObjectHandle : public GuardedHandle
{
public:
    explicit StateObjectHandle (StateObject* objectToUse)
        : GuardedHandle (objectToUse), object (objectToUse) {}

    StateObject* getInternalPtr() const noexcept { return object; }

    void addChangeListener (ChangeListenerHandle& listener)
    {
        if (auto* o = live())
            o->addChangeListener (listener.getInternalPtr());
    }

    /** Acts only on the message thread and while the object lives. */
    void removeChangeListener (ChangeListenerHandle& listener)
    {
        if (mayRemoveListeners() && object != nullptr)
            object->removeChangeListener (listener.getInternalPtr());
    }

    /** Duplicates are ignored. */
    void addDestructionListener (DestructionListenerHandle& listener)
    {
        if (auto* o = live())
            o->addDestructionListener (listener.getInternalPtr());
    }

    /** Acts only on the message thread and while the object lives. */
    void removeDestructionListener (DestructionListenerHandle& listener)
    {
        if (mayRemoveListeners() && object != nullptr)
            object->removeDestructionListener (listener.getInternalPtr());
    }

    juce::String toString() const
    {
        auto* o = live();
        return o != nullptr ? o->toString() : juce::String();
    }

protected:
    /** The object, or null once it is gone. */
    StateObject* live() const noexcept { return isInternalAvailable() ? object : nullptr; }

private:
    StateObject* object;
};

/** A channel of the plug-in state's channel list. */
class IChannelWrapper : public StateObjectHandle<IChannel>
{
public:
    using StateObjectHandle::StateObjectHandle;

    bool isLFE() const;
    void setIsLFE (bool newValue);
    juce::String concreteType() const;
};

/** The plug-in state's channel list. */
class IChannelListWrapper : public StateObjectHandle<IChannelList>
{
public:
    using StateObjectHandle::StateObjectHandle;

    int size() const;

    /** A new handle on the channel at the index; null when the index is out of range. */
    std::shared_ptr<IChannelWrapper> at (int index) const;

    void addChannelWithIsLFE (bool isLFE);
};

/** The plug-in state (channel list, "linkBands" and "showWidth"). */
class IPluginStateWrapper : public StateObjectHandle<IPluginState>
{
public:
    using StateObjectHandle::StateObjectHandle;

    bool linkBands() const;
    void setLinkBands (bool newValue);

    /** Whether the spectrum shows the width curve; true once the state is gone. */
    bool showWidth() const;
    void setShowWidth (bool newValue);

    /** A new handle on the state's channel list; null once the state is gone. */
    std::shared_ptr<IChannelListWrapper> channelList() const;

    juce::String concreteType() const;
};

} // namespace brellis
