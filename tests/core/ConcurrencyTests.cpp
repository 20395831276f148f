// Threads meeting the way hosts make them meet: an audio thread, the message thread,
// and host threads that save state, prepare or change the layout. These tests also
// run under the thread sanitizer in CI.

#include "support/RunningProcessor.h"

#include "model/IDs.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;

/** Feeds 0.25 on every channel and watches what comes out: never a sample that is not
    finite or beyond twice the input (the crossover's step response overshoots a little,
    a fade only lowers), and the last block is kept for a look after stop(). */
class AudioThread
{
public:
    explicit AudioThread (brellis::AudioPluginAudioProcessor& processorIn) : processor (processorIn)
    {
        thread = std::thread ([this]
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 256);
            juce::MidiBuffer midi;

            while (! stopping)
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, buffer.getNumSamples());

                processor.processBlock (buffer, midi);

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (const auto x = buffer.getSample (channel, i); ! std::isfinite (x) || std::abs (x) > 0.5f)
                            ++badSamples;

                lastBlock.makeCopyOf (buffer);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 }, badSamples { 0 };
    juce::AudioBuffer<float> lastBlock; // read after stop()

private:
    brellis::AudioPluginAudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

TEST (Concurrency, RenewalsWhileAudioRuns)
{
    RunningProcessor running (Set::create5point1());
    running.processor.prepareToPlay (48000.0, 256);
    const auto before = running.renewals();

    AudioThread audio (running.processor);

    for (int round = 0; round < 6; ++round)
    {
        running.setFlag (0, round % 2 == 0);
        runMessageLoopUntil ([&] { return running.processor.isSignalPathSettled(); });
    }

    // Half a second of audio after the last renewal: the fade-in and the filters' step
    // response are over, and every channel carries the input again.
    const auto blocksAtSettle = audio.blocks.load();
    runMessageLoopUntil ([&] { return audio.blocks >= blocksAtSettle + 100; });
    audio.stop();

    EXPECT_GE (running.renewals(), before + 6);
    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_EQ (audio.badSamples.load(), 0) << "samples not finite or beyond twice the input";
    ASSERT_EQ (audio.lastBlock.getNumChannels(), 6);

    for (int channel = 0; channel < 6; ++channel)
        EXPECT_NEAR (audio.lastBlock.getSample (channel, 255), 0.25f, 1.0e-3f) << "channel " << channel;
}

TEST (Concurrency, SavingOnAHostThreadWhileTheMessageThreadEditsTheState)
{
    RunningProcessor running (Set::create5point1());
    running.settle();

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
    running.settle();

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
        running.settle();
    }

    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getSampleRate(), 44100.0 + 19);
}

TEST (Concurrency, OpeningAndClosingTheEditorAHundredTimesWhileAudioRunsLeavesTheSoundAlone)
{
    // The editor's views subscribe to the processor's taps, parameters and state. A hundred
    // of them come and go while blocks run; every block sounds as it does through a twin
    // processor that never had an editor.
    RunningProcessor running, twin;
    running.settle();
    twin.settle();
    auto& processor = running.processor;
    const auto renewalsBefore = running.renewals();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, differingBlocks { 0 };
    std::thread audio ([&]
    {
        constexpr int blockSize = RunningProcessor::blockSize;
        juce::AudioBuffer<float> block (2, blockSize), twinBlock (2, blockSize);
        juce::MidiBuffer midi;

        for (int b = 0; ! stop; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 0.25f * std::sin (0.05f * static_cast<float> (b * blockSize + i) * static_cast<float> (c + 1)));

            twinBlock.makeCopyOf (block);
            processor.processBlock (block, midi);
            twin.processor.processBlock (twinBlock, midi);

            for (int c = 0; c < 2; ++c)
                if (std::memcmp (block.getReadPointer (c), twinBlock.getReadPointer (c), sizeof (float) * blockSize) != 0)
                {
                    ++differingBlocks;
                    break;
                }

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded()); // as hosts do
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            break;
        }

        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        editor->setSize (i % 2 == 0 ? 660 : 900, i % 3 == 0 ? 380 : 720);
        pumpMessages (5);
        (void) editor->createComponentSnapshot (editor->getLocalBounds());
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        pumpMessages (1);
    }

    stop = true;
    audio.join();
    deliverPendingMessages(); // work the editors posted finds them gone

    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (differingBlocks.load(), 0) << "of " << blocks.load() << " blocks";
    EXPECT_EQ (running.renewals(), renewalsBefore);
}

} // namespace
