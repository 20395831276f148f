// Threads meeting the way hosts make them meet: an audio thread, the message thread,
// and host threads that save state, prepare or change the layout. These tests also
// run under the thread sanitizer in CI.

#include "RunningProcessor.h"

#include "model/IDs.h"

#include <atomic>
#include <thread>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;

class AudioThread
{
public:
    explicit AudioThread (brellis::AudioPluginAudioProcessor& processorIn) : processor (processorIn)
    {
        thread = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 256);
            juce::MidiBuffer midi;

            while (! stop)
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, buffer.getNumSamples());

                processor.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    brellis::AudioPluginAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

TEST (Concurrency, RenewalsWhileAudioRuns)
{
    RunningProcessor running (Set::create5point1());
    running.processor.prepareToPlay (48000.0, 256);
    const auto before = running.renewals();

    {
        AudioThread audio (running.processor);

        for (int round = 0; round < 6; ++round)
        {
            running.setFlag (0, round % 2 == 0);
            ASSERT_TRUE (runMessageLoopUntil ([&] { return running.processor.isSignalPathSettled(); }, 10000)) << round;
        }
    }

    EXPECT_GE (running.renewals(), before + 6);
}

TEST (Concurrency, SavingOnAHostThreadWhileTheMessageThreadEditsTheState)
{
    RunningProcessor running (Set::create5point1());
    ASSERT_TRUE (running.settle());

    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 }, badSaves { 0 };

    std::thread host ([&]
    {
        while (! stop)
        {
            juce::MemoryBlock blob;
            running.processor.getStateInformation (blob);
            const auto root = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
            const auto list = root.getChildWithName (brellis::IDs::pluginState).getChildWithName (brellis::IDs::channelList);

            if (list.getNumChildren() != 6)
                ++badSaves;

            ++saves;
        }
    });

    auto* list = running.processor.getPluginState().channelList();

    for (int round = 0; round < 200; ++round)
    {
        list->replaceChannels ({ round % 2 == 0, false, false, true, false, round % 3 == 0 });
        pumpMessages (1);
    }

    stop = true;
    host.join();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (badSaves.load(), 0) << "a save saw a half-rebuilt channel list";
}

TEST (Concurrency, PreparingOnAHostThreadWhileTheMessageThreadRebuilds)
{
    RunningProcessor running (Set::create5point1());
    ASSERT_TRUE (running.settle());

    for (int round = 0; round < 20; ++round)
    {
        running.setFlag (0, round % 2 == 0);

        // Reach silence, then prepare from a host thread while the rebuild is due.
        juce::AudioBuffer<float> buffer (6, RunningProcessor::blockSize);
        juce::MidiBuffer midi;
        pumpMessages (2);

        for (int i = 0; i < 10; ++i)
        {
            buffer.clear();
            running.processor.processBlock (buffer, midi);
        }

        std::thread host ([&] { running.processor.prepareToPlay (44100.0 + round, RunningProcessor::blockSize); });
        pumpMessages (5);
        host.join();
        ASSERT_TRUE (running.settle()) << round;
    }

    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getSampleRate(), 44100.0 + 19);
}

} // namespace
