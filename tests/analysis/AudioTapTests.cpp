/*
 * Checks AudioTap, which copies each block it is given into a ring holding a set number of seconds
 * of audio, from which a reader takes samples with readAndDiscardAudioSamples or drops them with
 * discardAudioSamples. The single-thread tests cover the buses it accepts, the ring's size after
 * prepareToPlay, stale audio after an overflow, channel-count notifications, and writing without
 * allocation or locks. Two further tests check the processor's input and output taps. The threaded
 * tests run a writer thread against a reading test thread: with no overflow, with overflows, and
 * while the tap is prepared again. Ramp blocks make every sample identifiable, with channel 1
 * always 1000 above channel 0.
 */
#include "analysis/AudioTap.h"
#include "core/PluginProcessor.h"

#include "TapTestHelpers.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

using brellis::AudioTap;
using tolvane::test::makeRamp;
using tolvane::test::prepareTap;

// Counts the notifications a tap sends when its channel count changes.
struct CountingListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// Before prepareToPlay a tap has no channels and a capacity of 44100 samples. It accepts a layout
// with a single 5.1 input but refuses one with a stereo output added, or one with no bus at all.
TEST (AudioTap, IdentityBusesAndInitialState)
{
    AudioTap tap (1.0f);
    AudioTap other (1.0f);

    EXPECT_EQ (tap.getName(), "AudioTap");
    // Each tap gets an identifier of its own, and none is null.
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

// The capacity is the constructor's seconds times the sample rate: 1.0 × 48000 = 48000 samples,
// and 0.5 × 44100 = 22050.
TEST (AudioTap, PrepareSizesTheRingToOneSecondAtTheSampleRate)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0, 256);
    EXPECT_EQ (tap.getCapacity(), 48000);
    EXPECT_EQ (tap.getNumChannels(), 2);
    EXPECT_EQ (tap.getTapSampleRate(), 48000.0);
    EXPECT_EQ (tap.getTapBlockSize(), 256);

    AudioTap half (0.5f);
    prepareTap (half, juce::AudioChannelSet::mono(), 44100.0);
    EXPECT_EQ (half.getCapacity(), 22050);
}

TEST (AudioTap, CopiesBlocksUnchangedAndHandsThemToTheReader)
{
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);

    // Channel 0 sample i holds 1 + i, and channel 1 holds the same plus 1000, so a value read back
    // shows which sample it came from.
    auto block = makeRamp (2, 512, 1.0f);
    const auto original = makeRamp (2, 512, 1.0f);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);
    tap.processBlock (block, midi);

    // processBlock leaves the block as it came, since the tap only copies it.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (block.getReadPointer (c), original.getReadPointer (c), 512 * sizeof (float)));

    // Two 512-sample blocks make 1024 readable, and reading 600 leaves 1024 − 600 = 424.
    EXPECT_EQ (tap.getReadableSize(), 1024);
    juce::AudioBuffer<float> out (2, 600);
    ASSERT_TRUE (tap.readAndDiscardAudioSamples (out));
    // Output index 599 is index 599 − 512 = 87 of the second block, here on channel 1, so it holds
    // 1 + 87 + 1000.
    EXPECT_EQ (out.getSample (1, 599), 1000.0f + 1.0f + 87.0f); // second block, sample 87
    EXPECT_EQ (tap.getReadableSize(), 424);

    // Asking for 425 samples when only 424 are readable fails and consumes nothing.
    juce::AudioBuffer<float> tooMuch (2, 425);
    EXPECT_FALSE (tap.readAndDiscardAudioSamples (tooMuch));
    EXPECT_EQ (tap.getReadableSize(), 424);

    tap.discardAudioSamples (424);
    EXPECT_EQ (tap.getReadableSize(), 0);
}

TEST (AudioTap, AReaderComingBackAfterTheRingFilledStartsFromFreshAudio)
{
    // As when an editor opens after the plug-in has run for a while without one.
    AudioTap tap (1.0f);
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
    juce::MidiBuffer midi;

    float next = 0.0f;
    // 200 blocks of 512 are 102400 samples, more than twice the 48000-sample ring, written while
    // nobody reads.
    for (int b = 0; b < 200; ++b, next += 512.0f) // two seconds
    {
        auto block = makeRamp (2, 512, next);
        tap.processBlock (block, midi);
    }
    EXPECT_EQ (tap.getReadableSize(), 0) << "a second old and more: discarded";

    auto block = makeRamp (2, 512, next);
    tap.processBlock (block, midi);
    ASSERT_EQ (tap.getReadableSize(), 512);
    juce::AudioBuffer<float> out (2, 512);
    ASSERT_TRUE (tap.readAndDiscardAudioSamples (out));
    // The first sample read starts the block written after the overflow, and nothing older comes
    // back.
    EXPECT_EQ (out.getSample (0, 0), next);

    // The same for a reader whose first call after the pause is a read or a discard.
    for (int b = 0; b < 100; ++b)
        tap.processBlock (block, midi);
    juce::AudioBuffer<float> stale (2, 512);
    // 100 more blocks are 51200 samples, again past the ring's 48000, so this read fails rather
    // than return stale audio.
    EXPECT_FALSE (tap.readAndDiscardAudioSamples (stale));
    for (int b = 0; b < 100; ++b)
        tap.processBlock (block, midi);
    // After another such overflow, even a discard of zero samples leaves nothing readable.
    tap.discardAudioSamples (0);
    EXPECT_EQ (tap.getReadableSize(), 0);
}

TEST (AudioTap, ALayoutChangeEmptiesTheTapAndNotifiesOnceOnlyWhenTheCountChanges)
{
    AudioTap tap (1.0f);
    CountingListener listener;
    tap.addNumChannelsChangeListener (&listener);

    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
    // The first prepare takes the count from 0 to 2 channels and notifies once.
    EXPECT_EQ (listener.calls, 1); // 0 -> 2

    auto block = makeRamp (2, 512, 0.0f);
    juce::MidiBuffer midi;
    tap.processBlock (block, midi);
    ASSERT_EQ (tap.getReadableSize(), 512);

    // Going to 5.1 changes the count from 2 to 6, so the 512 samples written before are gone and
    // one more notification arrives.
    prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0);
    EXPECT_EQ (tap.getNumChannels(), 6);
    EXPECT_EQ (tap.getReadableSize(), 0);
    EXPECT_EQ (listener.calls, 2);

    tap.processBlock (block, midi);
    // Preparing again with the same six channels still empties the ring.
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
        // Leaving this scope destroys the tap, and that must call the listener's callback.
        tap.addDestructionListener (&flag);
    }
    EXPECT_TRUE (flag.called);
}

TEST (AudioTap, WritingABlockNeitherAllocatesNorLocks)
{
    // The test is skipped when the build offers no hooks for counting allocations and locks.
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
    // Both counts must stay zero over the whole loop, including the writes that wrap and overflow
    // the ring.
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.lockAcquisitions, 0);
}

TEST (ProcessorTaps, InputTapSeesTheBlockBeforeProcessingAndOutputTapAfterTheClip)
{
    brellis::AudioPluginAudioProcessor processor;
    // The processor is prepared at 48000 Hz with 4-sample blocks, and both taps follow its stereo
    // layout with a one-second ring.
    processor.prepareToPlay (48000.0, 4);

    auto& inputTap = processor.getInputTap();
    auto& outputTap = processor.getOutputTap();
    EXPECT_EQ (inputTap.getNumChannels(), 2);
    EXPECT_EQ (outputTap.getNumChannels(), 2);
    EXPECT_EQ (inputTap.getCapacity(), 48000);
    EXPECT_EQ (outputTap.getCapacity(), 48000);

    juce::AudioBuffer<float> block (2, 4);
    // Left holds 2.5 and −3.0, beyond the ±2 limit, and right gets the same values negated.
    const float left[] = { 0.5f, 2.5f, -3.0f, 1.0f };
    block.copyFrom (0, 0, left, 4);
    block.copyFrom (1, 0, left, 4, -1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    juce::AudioBuffer<float> in (2, 4), out (2, 4);
    ASSERT_TRUE (inputTap.readAndDiscardAudioSamples (in));
    ASSERT_TRUE (outputTap.readAndDiscardAudioSamples (out));

    // The input tap holds the block as it came; the output tap what left the processor,
    // after the clip.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (in.getSample (0, i), left[i]);
        EXPECT_EQ (in.getSample (1, i), -left[i]);

        for (int channel = 0; channel < 2; ++channel)
        {
            // After processBlock the block holds what left the processor, so the output tap must
            // match it sample for sample.
            EXPECT_EQ (out.getSample (channel, i), block.getSample (channel, i));
            EXPECT_LE (std::abs (out.getSample (channel, i)), 2.0f);
        }
    }

    EXPECT_EQ (block.getSample (0, 2), -2.0f) << "a sample beyond the limit leaves clipped";
}

TEST (ProcessorTaps, FollowTheProcessorsLayoutEachTimeItIsPrepared)
{
    brellis::AudioPluginAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    CountingListener inputListener;
    processor.getInputTap().addNumChannelsChangeListener (&inputListener);

    auto layout = processor.getBusesLayout();
    // Both the input and the output bus become 5.1 before preparing again at 96000 Hz, so the
    // capacity becomes 96000.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (96000.0, 512);

    EXPECT_EQ (processor.getInputTap().getNumChannels(), 6);
    EXPECT_EQ (processor.getOutputTap().getNumChannels(), 6);
    EXPECT_EQ (processor.getOutputTap().getCapacity(), 96000);
    // Only the change from 2 to 6 channels notified, giving one call.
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

    // 2000 blocks of 256 make 512000 samples, far below 2^24, so every ramp value stays an exact
    // float.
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

    // The reader loops until the writer has finished and the ring is drained, reading whatever is
    // readable at each turn.
    while (! writerDone || tap.getReadableSize() > 0)
    {
        const auto n = tap.getReadableSize();
        if (n == 0)
        {
            std::this_thread::yield();
            continue;
        }

        juce::AudioBuffer<float> out (2, n);
        // Only this thread consumes, and the writer waits for room and never overflows, so exactly
        // the size just queried is always there to read.
        ASSERT_TRUE (tap.readAndDiscardAudioSamples (out));
        for (int i = 0; i < n && inOrder; ++i)
        {
            // Each sample must continue the count from where the previous read ended, with channel
            // 1 1000 above channel 0. The check stops at the first break.
            inOrder = out.getSample (0, i) == expectedNext && out.getSample (1, i) == expectedNext + 1000.0f;
            expectedNext += 1.0f;
        }
    }
    writer.join();

    EXPECT_TRUE (inOrder) << "stream broken near sample " << expectedNext;
    EXPECT_EQ (expectedNext, static_cast<float> (numBlocks * blockSize)); // the reader kept up: nothing dropped
}

TEST (AudioTapThreads, AnOverflowingTapHandsAReaderWholeBlocksInOrderAndNothingTwice)
{
    // A ring of 480 samples, written a block at a time with short pauses, as an audio
    // thread does; the reader drains it but now and then stays away long enough for the
    // writer to overrun the ring. Every sample read belongs to a whole block, in the order
    // written, and no sample comes back once consumed.
    AudioTap tap (0.01f);
    // 0.01 s at 48000 Hz gives a ring of 480 samples, which is seven and a half 64-sample blocks.
    prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0, 64);

    // maxBlocks is 2^24 / 64 = 262144 blocks, which keeps every ramp value below 2^24, where a
    // float still holds each integer exactly.
    constexpr int blockSize = 64, maxBlocks = (1 << 24) / blockSize, wantedReads = 300; // sample values stay exact
    std::atomic<bool> readerDone { false };
    std::atomic<int> blocksWritten { 0 };

    std::thread writer ([&]
    {
        juce::MidiBuffer midi;
        // The writer stops early once the reader has made its 300 reads.
        for (int b = 0; b < maxBlocks && ! readerDone; ++b)
        {
            auto block = makeRamp (2, blockSize, static_cast<float> (b * blockSize));
            tap.processBlock (block, midi);
            blocksWritten = b + 1;
            // The 20 µs pause makes blocks arrive one at a time with gaps between them, as from an
            // audio thread.
            std::this_thread::sleep_for (std::chrono::microseconds (20));
        }
    });

    float last = -1.0f;
    int reads = 0, gaps = 0;
    bool wholeBlocksInOrder = true;

    while (reads < wantedReads && wholeBlocksInOrder && blocksWritten < maxBlocks)
    {
        const auto n = tap.getReadableSize();
        juce::AudioBuffer<float> out (2, n);

        if (n == 0 || ! tap.readAndDiscardAudioSamples (out)) // fails when the ring overflowed in between
        {
            std::this_thread::yield();
            continue;
        }

        ++reads;
        // Each read must hold whole blocks only, so its length must be a multiple of 64.
        wholeBlocksInOrder = n % blockSize == 0;

        for (int i = 0; i < n && wholeBlocksInOrder; ++i)
        {
            const auto v = out.getSample (0, i);
            // Block b starts at b × 64, so a block start is a value divisible by 64.
            const auto startsABlock = static_cast<int> (v) % blockSize == 0;
            // At a block start the value must be a block start and above everything read so far,
            // so nothing is read twice. Inside a block it must be one more than the previous
            // sample.
            wholeBlocksInOrder = out.getSample (1, i) == v + 1000.0f
                                 && (i % blockSize == 0 ? startsABlock && v > last : v == last + 1.0f);
            // A gap is a read whose first sample skips ahead of the last one read, meaning blocks
            // were dropped by an overflow.
            gaps += i == 0 && v > last + 1.0f ? 1 : 0;
            last = v;
        }

        // These forced overruns are what make gaps greater than zero at the end.
        if (reads % 10 == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // long enough to overrun the ring
    }
    readerDone = true;
    writer.join();

    EXPECT_TRUE (wholeBlocksInOrder) << "broken near sample " << last;
    EXPECT_EQ (reads, wantedReads);
    EXPECT_GT (gaps, 0) << "the writer was meant to overrun the reader";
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
        // Runs 300 rounds, each preparing at 48000 or 44100 in turn, which changes the ring's
        // capacity every round, and then writing four blocks.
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
        // Whatever the interleaving, the readable size must never exceed the current capacity.
        EXPECT_LE (tap.getReadableSize(), tap.getCapacity());
    }
    host.join();
    // At least one read must have succeeded between the prepares.
    EXPECT_GT (reads, 0);
}

} // namespace
