#pragma once

#include "model/IChannelList.h"
#include "model/IValueTreeObjectList.h"
#include "model/ValueTreeChangeBroadcaster.h"
#include "model/ValueTreeChannel.h"
#include "model/ValueTreeObject.h"

namespace brellis
{

/** The object list behind ValueTreeChannelList: one ValueTreeChannel per "CHANNEL"
    child whose "concreteType" is "Channel". Other children get no object. */
class _ValueTreeChannelList : public IValueTreeObjectList<juce::DummyCriticalSection>
{
public:
    explicit _ValueTreeChannelList (const juce::ValueTree& listNode);
    ~_ValueTreeChannelList() override;

    bool isSuitableType (const juce::ValueTree& child) const override;
    ValueTreeObject* createNewObject (const juce::ValueTree& child) override;
    void deleteObject (ValueTreeObject* object) override;

    ValueTreeChannel* getChannel (int index) const;

private:
    JUCE_DECLARE_NON_COPYABLE (_ValueTreeChannelList)
};

/** The channel list bound to the "CHANNEL_LIST" child of its owner's node. */
class ValueTreeChannelList : public IChannelList,
                             public ValueTreeObject
{
public:
    /** Binds to the owner's first "CHANNEL_LIST" child, creating and appending an empty
        one when there is none; an invalid owner gives a list bound to nothing. */
    explicit ValueTreeChannelList (const juce::ValueTree& owner);
    ~ValueTreeChannelList() override;

    juce::String toString() const override;

    /** Appends a "CHANNEL" node with a fresh id and returns its channel (null only when
        the list is bound to nothing). */
    IChannel* add (bool isLFE) override;

    /** Removes the node of the channel at the index; an index out of range does nothing. */
    void remove (int index) override;

    /** Takes the properties and copies of the children of a "CHANNEL_LIST" tree, or
        removes all of them for any other tree. */
    void replaceState (const juce::ValueTree& newState) override;

    int size() const override;
    IChannel* operator[] (int index) const override;

    void addChangeListener (juce::ChangeListener* listener) override;
    void removeChangeListener (juce::ChangeListener* listener) override;
    void sendChangeMessage() override;

    /** The LFE flags a "CHANNEL_LIST" tree describes, as a list bound to it would hold
        them, without binding one (so any thread may ask about a tree of its own). */
    static std::vector<bool> flagsOf (const juce::ValueTree& listNode);

private:
    _ValueTreeChannelList channels;
    ValueTreeChangeBroadcaster broadcaster;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeChannelList)
};

} // namespace brellis
