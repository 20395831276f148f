#include "core/ProcessorBusService.h"

#include "dsp/GracefulUpdatableMainProcessor.h"
#include "model/IChannelList.h"

namespace brellis
{

ProcessorBusService::ProcessorBusService (IGracefulUpdatableMainProcessor& mainProcessorIn, IChannelList& channelListIn)
    : mainProcessor (mainProcessorIn), channelList (channelListIn)
{
}

ProcessorBusService::~ProcessorBusService()
{
    channelList.removeChangeListener (this);
}

ChannelInfoList ProcessorBusService::channelInfoListOf (const IChannelList& list)
{
    ChannelInfoList infos;
    const auto size = list.size();
    infos.reserve (static_cast<size_t> (juce::jmax (0, size)));

    for (int i = 0; i < size; ++i)
        infos.push_back ({ list[i]->isLFE() });

    return infos;
}

void ProcessorBusService::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto current = channelInfoListOf (channelList);

    if (current == last)
        return;

    last = current;
    mainProcessor.requestToRenewMainProcessor (std::move (current));
}

void ProcessorBusService::onLayoutApplied()
{
    last = channelInfoListOf (channelList);
    mainProcessor.requestToRenewMainProcessor (last);
}

bool ProcessorBusService::isUpToDate() const
{
    return channelInfoListOf (channelList) == last;
}

} // namespace brellis
