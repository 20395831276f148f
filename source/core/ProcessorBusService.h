#pragma once

#include "common/ChannelInfo.h"
#include "dsp/ProcessingMethod.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_events/juce_events.h>

namespace brellis
{

class IChannelList;
class IGracefulUpdatableMainProcessor;

/** Turns changes of the channel list's LFE flags, and of the "Method" parameter, into
    renewals of the signal path. */
class ProcessorBusService : public juce::ChangeListener,
                            private juce::Timer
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

    /** Starts watching the "Method" parameter. Hosts may set it on any thread, the audio
        thread included, so it is read on the message thread every few milliseconds (an
        atomic read) and a change of method requests a renewal there. */
    void watchMethod (juce::AudioParameterChoice& method);

    /** Message thread: requests a renewal if the method changed since the last one
        handed on (the watcher does this by itself). */
    void checkMethod();

    const ChannelInfoList& getLast() const noexcept { return last; }

    static ChannelInfoList channelInfoListOf (const IChannelList& channelList);

private:
    IGracefulUpdatableMainProcessor& mainProcessor;
    void timerCallback() override;
    ProcessingMethod selectedMethod() const;

    IChannelList& channelList;
    ChannelInfoList last;
    juce::AudioParameterChoice* methodParameter = nullptr;
    ProcessingMethod lastMethod = ProcessingMethod::summing;

    static constexpr int methodWatchIntervalMs = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBusService)
};

} // namespace brellis
