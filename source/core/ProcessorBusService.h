#pragma once

#include "common/ChannelInfo.h"

#include <juce_events/juce_events.h>

namespace brellis
{

class IChannelList;
class IGracefulUpdatableMainProcessor;

/** Turns changes of the channel list's LFE flags into renewals of the signal path. */
class ProcessorBusService : public juce::ChangeListener
{
public:
    ProcessorBusService (IGracefulUpdatableMainProcessor& mainProcessor, IChannelList& channelList);
    ~ProcessorBusService() override;

    /** Message thread: the flags changed (a new layout, the user's LFE selection or a
        restored session). Requests a renewal when they differ from the last ones handed on. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Message thread: a new bus layout is in force. The main processor was built for the
        old one, so a renewal is requested even when the flags stay the same. */
    void onLayoutApplied();

    /** True when the flags handed on last are the ones the channel list holds now. */
    bool isUpToDate() const;

    const ChannelInfoList& getLast() const noexcept { return last; }

    static ChannelInfoList channelInfoListOf (const IChannelList& channelList);

private:
    IGracefulUpdatableMainProcessor& mainProcessor;
    IChannelList& channelList;
    ChannelInfoList last;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBusService)
};

} // namespace brellis
