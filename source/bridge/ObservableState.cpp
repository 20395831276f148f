/*
 * Builds the concrete state models on ObservableStateModel, each taking a change-listener handle
 * from the shared factory when none is passed in. Child models (a list's channels, the state's
 * channel list) are made fresh on each access with their own listener. Each child therefore
 * reports its own object's changes independently of the parent.
 */
#include "bridge/ObservableState.h"

#include "bridge/Factory.h"

namespace brellis
{

namespace
{
    std::shared_ptr<ChangeListenerHandle> orNewChangeListener (std::shared_ptr<ChangeListenerHandle> listener)
    {
        return listener != nullptr ? std::move (listener) : Factory::shared().makeChangeListener();
    }
} // namespace

ObservableChannel::ObservableChannel (std::shared_ptr<IChannelWrapper> channel, std::shared_ptr<ChangeListenerHandle> changeListener)
    : ObservableStateModel (std::move (channel), orNewChangeListener (std::move (changeListener)))
{
}

ObservableChannelList::ObservableChannelList (std::shared_ptr<IChannelListWrapper> channelList,
                                              std::shared_ptr<ChangeListenerHandle> changeListener)
    : ObservableStateModel (std::move (channelList), orNewChangeListener (std::move (changeListener)))
{
}

std::shared_ptr<ObservableChannel> ObservableChannelList::operator[] (int index) const
{
    // at() yields null for an index outside the list, and that becomes a null model.
    auto channel = handle->at (index);
    return channel != nullptr ? std::make_shared<ObservableChannel> (std::move (channel)) : nullptr;
}

bool ObservableChannelList::canChangeIsLFE (int index) const
{
    const auto channel = handle->at (index);

    if (channel == nullptr)
        return false;

    if (channel->isLFE())
        return true;

    // Counts every normal channel, this one included: three normal channels give 3 > 2, so one may
    // become LFE; two give false.
    int numNonLFE = 0;

    for (int i = 0; i < handle->size(); ++i)
        if (auto other = handle->at (i); other != nullptr && ! other->isLFE())
            ++numNonLFE;

    return numNonLFE > 2;
}

ObservablePluginState::ObservablePluginState (std::shared_ptr<IPluginStateWrapper> pluginState,
                                              std::shared_ptr<ChangeListenerHandle> changeListener)
    : ObservableStateModel (std::move (pluginState), orNewChangeListener (std::move (changeListener)))
{
}

std::shared_ptr<ObservableChannelList> ObservablePluginState::channelList() const
{
    auto list = handle->channelList();
    return list != nullptr ? std::make_shared<ObservableChannelList> (std::move (list)) : nullptr;
}

} // namespace brellis
