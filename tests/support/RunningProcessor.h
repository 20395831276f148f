#pragma once

#include "core/PluginProcessor.h"
#include "model/IChannelList.h"
#include "model/IPluginState.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace tolvane::test
{

inline juce::AudioProcessor::BusesLayout busesLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

inline juce::AudioProcessor::BusesLayout busesLayout (juce::AudioChannelSet set)
{
    return busesLayout (set, set);
}

/** A plug-in processor driven the way a host drives it: blocks on this thread, with the
    message loop run between them. */
class RunningProcessor
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit RunningProcessor (std::optional<juce::AudioChannelSet> set = std::nullopt)
    {
        if (set)
        {
            EXPECT_TRUE (processor.setBusesLayout (busesLayout (*set)));
        }

        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Feeds silence and runs the message loop until the signal path has settled. A path
        that never settles is ended by the per-test timeout. */
    void settle()
    {
        juce::AudioBuffer<float> silence (processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;

        for (;;)
        {
            pumpMessages (1);

            if (processor.isSignalPathSettled())
                return;

            silence.clear();
            processor.processBlock (silence, midi);
        }
    }

    std::vector<bool> flags()
    {
        std::vector<bool> result;
        auto* list = processor.getPluginState().channelList();

        for (int i = 0; i < list->size(); ++i)
            result.push_back ((*list)[i]->isLFE());

        return result;
    }

    void setFlag (int channel, bool isLFE)
    {
        (*processor.getPluginState().channelList())[channel]->setIsLFE (isLFE);
    }

    int renewals() const { return processor.getSignalPath().getNumRenewals(); }

    brellis::AudioPluginAudioProcessor processor;
};

} // namespace tolvane::test
