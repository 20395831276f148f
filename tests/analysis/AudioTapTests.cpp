#include "analysis/AudioTap.h"
#include "core/PluginProcessor.h"

#include "TapTestHelpers.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using brellis::AudioTap;
using tolvane::test::makeRamp;
using tolvane::test::prepareTap;

struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

TEST (AudioTap, IdentityBusesAndInitialState)
{
    AudioTap tap (1.0f);
    AudioTap other (1.0f);

    EXPECT_EQ (tap.getName(), "AudioTap");
    EXPECT_NE (tap.getID(), other.getID());
    EXPECT_FALSE (tap.getID().isNull());
    EXPECT_EQ (tap.getNumChannels(), 0);
    EXPECT_EQ (tap.getCapacity(), 44100);
    ASSERT_EQ (tap.getBusCount (true), 1);
    EXPECT_EQ (tap.getBusCount (false), 0);
    EXPECT_EQ (tap.getBus (true, 0)->getName(), "Input");

    juce::AudioProcessor::BusesLayout oneInput, withOutput, none;
    oneInput.inputBuses.add (juce::AudioChannelSet::create5point1());
    withOutput = oneInput;
    withOutput.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (tap.checkBusesLayoutSupported (oneInput));
    EXPECT_FALSE (tap.checkBusesLayoutSupported (withOutput));
    EXPECT_FALSE (tap.checkBusesLayoutSupported (none));
}

TEST (AudioTap, PrepareSizesTheRingToOneSecondAtTheSampleRate)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0, 256);
    EXPECT_EQ (tap.getCapacity(), 48000);
    EXPECT_EQ (tap.getNumChannels(), 2);
    EXPECT_EQ (tap.getSampleRate(), 48000.0);
    EXPECT_EQ (tap.getBlockSize(), 256);

    AudioTap half (0.5f);
    prepareTap (half, juce::AudioChannelSet::mono(), 44100.0);
    EXPECT_EQ (half.getCapacity(), 22050);
}

TEST (AudioTap, CopiesBlocksUnchangedAndHandsThemToTheReader)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);

    auto block = makeRamp (2, 512, 1.0f);
    const auto original = makeRamp (2, 512, 1.0f);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);
    tap.processBlock (block, midi);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (block.getReadPointer (c), original.getReadPointer (c), 512 * sizeof (float)));

    EXPECT_EQ (tap.getReadableSize(), 1024);
    juce::AudioBuffer<float> out (2, 600);
    ASSERT_TRUE (tap.readAndDiscardAudioSamples (out));
    EXPECT_EQ (out.getSample (1, 599), 1000.0f + 1.0f + 87.0f); // second block, sample 87
    EXPECT_EQ (tap.getReadableSize(), 424);

    juce::AudioBuffer<float> tooMuch (2, 425);
    EXPECT_FALSE (tap.readAndDiscardAudioSamples (tooMuch));
    EXPECT_EQ (tap.getReadableSize(), 424);

    tap.discardAudioSamples (424);
    EXPECT_EQ (tap.getReadableSize(), 0);
}

TEST (AudioTap, ALayoutChangeEmptiesTheTapAndNotifiesOnceOnlyWhenTheCountChanges)
{
    AudioTap tap (1.0f);
    CountingListener listener;
    tap.addNumChannelsChangeListener (&listener);

    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
    EXPECT_EQ (listener.calls, 1); // 0 -> 2

    auto block = makeRamp (2, 512, 0.0f);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);
    ASSERT_EQ (tap.getReadableSize(), 512);

    prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0);
    EXPECT_EQ (tap.getNumChannels(), 6);
    EXPECT_EQ (tap.getReadableSize(), 0);
    EXPECT_EQ (listener.calls, 2);

    tap.processBlock (block, midi);
    prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0);
    EXPECT_EQ (tap.getReadableSize(), 0);
    EXPECT_EQ (listener.calls, 2) << "same channel count: emptied without a notification";

    tap.removeNumChannelsChangeListener (&listener);
}

TEST (AudioTap, AnnouncesItsDestruction)
{
    struct Flag : brellis::DestructionListener
    {
        void callback() override { called = true; }
        bool called = false;
    } flag;

    {
        AudioTap tap (1.0f);
        tap.addDestructionListener (&flag);
    }
    EXPECT_TRUE (flag.called);
}

TEST (AudioTap, WritingABlockNeitherAllocatesNorLocks)
{
    if (! tolvane::test::ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks unavailable in this build";

    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0, 512);
    auto block = makeRamp (6, 512, 0.0f);
    juce::MidiBuffer midi;

    tolvane::test::RealtimeCounts counts;
    {
        tolvane::test::ScopedRealtimeCounter counter;
        for (int i = 0; i < 200; ++i) // wraps and overflows the ring
            tap.processBlock (block, midi);
        counts = counter.counts();
    }
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockAcquisitions, 0);
}

TEST (ProcessorTaps, InputTapSeesTheBlockBeforeProcessingAndOutputTapAfterTheClip)
{
    brellis::AudioPluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, 4);

    auto& inputTap = processor.getInputTap();
    auto& outputTap = processor.getOutputTap();
    EXPECT_EQ (inputTap.getNumChannels(), 2);
    EXPECT_EQ (outputTap.getNumChannels(), 2);
    EXPECT_EQ (inputTap.getCapacity(), 48000);
    EXPECT_EQ (outputTap.getCapacity(), 48000);

    juce::AudioBuffer<float> block (2, 4);
    const float left[] = { 0.5f, 2.5f, -3.0f, 1.0f };
    block.copyFrom (0, 0, left, 4);
    block.copyFrom (1, 0, left, 4, -1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    juce::AudioBuffer<float> in (2, 4), out (2, 4);
    ASSERT_TRUE (inputTap.readAndDiscardAudioSamples (in));
    ASSERT_TRUE (outputTap.readAndDiscardAudioSamples (out));

    const float clipped[] = { 0.5f, 2.0f, -2.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (in.getSample (0, i), left[i]);
        EXPECT_EQ (in.getSample (1, i), -left[i]);
        EXPECT_EQ (out.getSample (0, i), clipped[i]);
        EXPECT_EQ (out.getSample (1, i), -clipped[i]);
    }
}

TEST (ProcessorTaps, FollowTheProcessorsLayoutEachTimeItIsPrepared)
{
    brellis::AudioPluginAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    CountingListener inputListener;
    processor.getInputTap().addNumChannelsChangeListener (&inputListener);

    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (96000.0, 512);

    EXPECT_EQ (processor.getInputTap().getNumChannels(), 6);
    EXPECT_EQ (processor.getOutputTap().getNumChannels(), 6);
    EXPECT_EQ (processor.getOutputTap().getCapacity(), 96000);
    EXPECT_EQ (inputListener.calls, 1);

    processor.getInputTap().removeNumChannelsChangeListener (&inputListener);
}

} // namespace

namespace
{

TEST (AudioTapThreads, AReaderOnAnotherThreadReceivesTheStreamInOrder)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0, 256);

    constexpr int numBlocks = 2000, blockSize = 256;
    std::atomic<bool> writerDone { false };

    std::thread writer ([&]
    {
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            auto block = makeRamp (2, blockSize, static_cast<float> (b * blockSize));
            // Waits for room (this test is about order across threads; dropping has its own).
            while (tap.getReadableSize() > tap.getCapacity() - blockSize)
                std::this_thread::yield();
            tap.processBlock (block, midi);
        }
        writerDone = true;
    });

    float expectedNext = 0.0f;
    bool inOrder = true;

    while (! writerDone || tap.getReadableSize() > 0)
    {
        const auto n = tap.getReadableSize();
        if (n == 0)
        {
            std::this_thread::yield();
            continue;
        }

        juce::AudioBuffer<float> out (2, n);
        ASSERT_TRUE (tap.readAndDiscardAudioSamples (out));
        for (int i = 0; i < n && inOrder; ++i)
        {
            inOrder = out.getSample (0, i) == expectedNext && out.getSample (1, i) == expectedNext + 1000.0f;
            expectedNext += 1.0f;
        }
    }
    writer.join();

    EXPECT_TRUE (inOrder) << "stream broken near sample " << expectedNext;
    EXPECT_EQ (expectedNext, static_cast<float> (numBlocks * blockSize)); // the reader kept up: nothing dropped
}

TEST (AudioTapThreads, PreparingAgainWhileTheReaderReadsIsSafe)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0, 512);
    std::atomic<bool> done { false };

    // The thread that prepares the processor: prepares and writes in turn, as a host does.
    std::thread host ([&]
    {
        juce::MidiBuffer midi;
        auto block = makeRamp (2, 512, 0.0f);
        for (int i = 0; i < 300; ++i)
        {
            tap.prepareToPlay (i % 2 == 0 ? 48000.0 : 44100.0, 512);
            for (int b = 0; b < 4; ++b)
                tap.processBlock (block, midi);
        }
        done = true;
    });

    long reads = 0;
    while (! done)
    {
        const auto n = tap.getReadableSize();
        juce::AudioBuffer<float> out (2, n);
        if (tap.readAndDiscardAudioSamples (out)) // may fail if the ring was replaced meanwhile
            ++reads;
        tap.discardAudioSamples (1 << 20); // never more than is readable
        EXPECT_LE (tap.getReadableSize(), tap.getCapacity());
    }
    host.join();
    EXPECT_GT (reads, 0);
}

} // namespace
