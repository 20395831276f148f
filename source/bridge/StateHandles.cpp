/*
 * Implements the state handles' reads and writes through live(), which yields null once the
 * wrapped object is gone. Reads then fall back to false, 0, empty text or a null handle, except
 * showWidth, which falls back to true. Writes are dropped. Channel and channel-list handles are
 * made new on every request.
 */
#include "bridge/StateHandles.h"

namespace brellis
{

bool IChannelWrapper::isLFE() const
{
    auto* channel = live();
    return channel != nullptr && channel->isLFE();
}

void IChannelWrapper::setIsLFE (bool newValue)
{
    if (auto* channel = live())
        channel->setIsLFE (newValue);
}

juce::String IChannelWrapper::concreteType() const
{
    auto* channel = live();
    return channel != nullptr ? channel->concreteType() : juce::String();
}

int IChannelListWrapper::size() const
{
    auto* list = live();
    return list != nullptr ? list->size() : 0;
}

std::shared_ptr<IChannelWrapper> IChannelListWrapper::at (int index) const
{
    auto* list = live();

    if (list == nullptr)
        return nullptr;

    // A null channel from the list gives a null handle, not a wrapper around null.
    auto* channel = (*list)[index];
    return channel != nullptr ? std::make_shared<IChannelWrapper> (channel) : nullptr;
}

void IChannelListWrapper::addChannelWithIsLFE (bool isLFE)
{
    if (auto* list = live())
        list->addChannel (isLFE);
}

bool IPluginStateWrapper::linkBands() const
{
    auto* state = live();
    return state != nullptr && state->linkBands();
}

void IPluginStateWrapper::setLinkBands (bool newValue)
{
    if (auto* state = live())
        state->setLinkBands (newValue);
}

bool IPluginStateWrapper::showWidth() const
{
    auto* state = live();
    // Defaults to true, the same starting value as PluginProcessorWrapper's showWidth, so losing
    // the state shows the width curve.
    return state == nullptr || state->showWidth();
}

void IPluginStateWrapper::setShowWidth (bool newValue)
{
    if (auto* state = live())
        state->setShowWidth (newValue);
}

std::shared_ptr<IChannelListWrapper> IPluginStateWrapper::channelList() const
{
    auto* state = live();

    if (state == nullptr)
        return nullptr;

    auto* list = state->channelList();
    // A state without a channel list gives a null handle, the same as a state that is gone.
    return list != nullptr ? std::make_shared<IChannelListWrapper> (list) : nullptr;
}

juce::String IPluginStateWrapper::concreteType() const
{
    auto* state = live();
    return state != nullptr ? state->concreteType() : juce::String();
}

} // namespace brellis
