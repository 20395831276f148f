#include "model/ValueTreeChannelList.h"

#include "model/IDs.h"

namespace brellis
{

_ValueTreeChannelList::_ValueTreeChannelList (const juce::ValueTree& listNode)
    : IValueTreeObjectList (listNode)
{
    rebuildObjects();
}

_ValueTreeChannelList::~_ValueTreeChannelList()
{
    freeObjects();
}

bool _ValueTreeChannelList::isSuitableType (const juce::ValueTree& child) const
{
    return child.hasType (IDs::channel);
}

ValueTreeObject* _ValueTreeChannelList::createNewObject (const juce::ValueTree& child)
{
    if (child.getProperty (IDs::concreteType).toString() != ValueTreeChannel::channelType)
        return nullptr;

    // The channel binds to the very node it was created for, so that children that
    // share an id (or carry none) each keep a channel of their own.
    return new ValueTreeChannel (child);
}

void _ValueTreeChannelList::deleteObject (ValueTreeObject* object)
{
    delete object;
}

ValueTreeChannel* _ValueTreeChannelList::getChannel (int index) const
{
    return static_cast<ValueTreeChannel*> (objects[index]);
}

ValueTreeChannelList::ValueTreeChannelList (const juce::ValueTree& owner)
    : ValueTreeObject (getOrCreateChildWithType (owner, IDs::channelList)),
      channels (state)
{
    state.addListener (&broadcaster);
}

ValueTreeChannelList::~ValueTreeChannelList()
{
    state.removeListener (&broadcaster);
}

juce::String ValueTreeChannelList::toString() const { return state.toXmlString(); }

IChannel* ValueTreeChannelList::add (bool isLFE)
{
    juce::ValueTree node (IDs::channel);
    node.setProperty (IDs::id, ID (ID::sharedGenerator.generateRaw()).toString(), nullptr);
    node.setProperty (IDs::concreteType, ValueTreeChannel::channelType, nullptr);
    state.appendChild (node, nullptr);

    auto* channel = (*this)[size() - 1];

    if (channel != nullptr)
        channel->setIsLFE (isLFE);

    return channel;
}

void ValueTreeChannelList::remove (int index)
{
    // The index counts channels, not children: a child without a channel (an unknown
    // "concreteType") must never be taken for the channel at that position.
    if (auto* channel = channels.getChannel (index))
    {
        // The channel dies while its node's removal is announced, so take a handle first.
        const auto node = channel->state;
        state.removeChild (node, nullptr);
    }
}

void ValueTreeChannelList::replaceState (const juce::ValueTree& newState)
{
    replacePropertiesAndChildren (newState, IDs::channelList);
}

std::vector<bool> ValueTreeChannelList::flagsOf (const juce::ValueTree& listNode)
{
    std::vector<bool> flags;

    if (! listNode.hasType (IDs::channelList))
        return flags;

    for (const auto& child : listNode)
        if (child.hasType (IDs::channel) && child.getProperty (IDs::concreteType).toString() == ValueTreeChannel::channelType)
            flags.push_back (static_cast<bool> (child.getProperty (IDs::isLFE, false)));

    return flags;
}

int ValueTreeChannelList::size() const { return channels.objects.size(); }

IChannel* ValueTreeChannelList::operator[] (int index) const
{
    return channels.getChannel (index);
}

void ValueTreeChannelList::addChangeListener (juce::ChangeListener* listener) { broadcaster.addChangeListener (listener); }
void ValueTreeChannelList::removeChangeListener (juce::ChangeListener* listener) { broadcaster.removeChangeListener (listener); }
void ValueTreeChannelList::sendChangeMessage() { broadcaster.sendChangeMessage(); }

} // namespace brellis
