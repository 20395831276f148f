/*
 * Hands the main processor a new channel description whenever the per-channel LFE flags or the
 * selected method change. Channel-list notifications build a fresh flag list and compare it with
 * the one handed on last. The method parameter is polled by a timer that watchMethod starts.
 * onLayoutApplied always requests a renewal. Every path stores what it hands on in last, which
 * isUpToDate compares against.
 */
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
    // The timer is stopped first, so no callback can run checkMethod while the object is being
    // destroyed.
    stopTimer();
    channelList.removeChangeListener (this);
}

void ProcessorBusService::watchMethod (juce::AudioParameterChoice& method)
{
    methodParameter = &method;
    lastMethod = selectedMethod();
    startTimer (methodWatchIntervalMs);
}

ProcessingMethod ProcessorBusService::selectedMethod() const
{
    // Without a watched parameter the method reads as summing, the same value lastMethod starts
    // with, so checkMethod then never requests anything.
    return methodParameter != nullptr ? methodForChoice (methodParameter->getIndex()) : ProcessingMethod::summing;
}

void ProcessorBusService::timerCallback()
{
    checkMethod();
}

void ProcessorBusService::checkMethod()
{
    const auto method = selectedMethod();

    if (method == lastMethod)
        return;

    // The factory builds for the method in force when the rebuild runs.
    lastMethod = method;
    // last is refreshed too, so a channel-list notification with unchanged flags right after this
    // does not request a second renewal.
    last = channelInfoListOf (channelList);
    mainProcessor.requestToRenewMainProcessor (last);
}

ChannelInfoList ProcessorBusService::channelInfoListOf (const IChannelList& list)
{
    ChannelInfoList infos;
    const auto size = list.size();
    // jmax keeps a negative size from becoming a huge reserve after the cast to size_t.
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
