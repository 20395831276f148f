/*
 * Tests a ring buffer of audio samples that keeps one slot more than its capacity, so that equal
 * read and write indices mean empty. A write takes a whole block or nothing. A block that fits the
 * capacity but not the free space is dropped and sets an overflow flag, which lets the reader
 * later drop everything older with dropStaleSamples. read copies without consuming, and discard is
 * what frees space. makeRamp gives sample i of channel c the value first + i + 1000c, so each
 * check can tell which position a sample came from.
 */
#include "analysis/RingBuffer.h"

#include "TapTestHelpers.h"

#include <gtest/gtest.h>

namespace
{

using brellis::RingBuffer;
using tolvane::test::makeRamp;

TEST (RingBuffer, KeepsOneSlotFreeAndFillsToExactlyItsCapacity)
{
    RingBuffer<float> ring;
    ring.resize (2, 48000);
    EXPECT_EQ (ring.getCapacity(), 48000);
    // The extra slot means 48000 samples need 48001 slots.
    EXPECT_EQ (ring.getBufferSize(), 48001);

    RingBuffer<float> small;
    small.resize (1, 8);
    EXPECT_TRUE (small.write (makeRamp (1, 8, 0.0f), 0, 8));
    EXPECT_EQ (small.getReadableSize(), 8);
    EXPECT_EQ (small.getFreeSpace(), 0);
    // With 8 samples in 9 slots, the write index stops one slot short of the read index, so full
    // and empty never share an index pair.
    EXPECT_NE (small.getReadIndex(), small.getWriteIndex()) << "a full ring must differ from an empty one";
}

TEST (RingBuffer, AFullRingDropsTheNewestBlocksAndTheReaderThenDropsWhatIsStale)
{
    RingBuffer<float> ring;
    ring.resize (2, 48000);

    // 100 blocks of 512 = 51200 samples, never read: 93 blocks fit (47616 samples), the
    // rest is dropped whole and what was written stays as it was.
    float next = 0.0f;
    int written = 0;
    // 93 blocks use 93 * 512 = 47616 samples. A 94th would need 48128, more than the 48000
    // capacity, so writes 94 to 100 return false.
    for (int block = 0; block < 100; ++block)
    {
        written += ring.write (makeRamp (2, 512, next), 0, 512) ? 1 : 0;
        next += 512.0f;
    }
    EXPECT_EQ (written, 93);
    EXPECT_EQ (ring.getReadableSize(), 93 * 512);
    EXPECT_TRUE (ring.hasOverflowed());

    juce::AudioBuffer<float> all (2, 93 * 512);
    ASSERT_TRUE (ring.read (all, 0));
    // A stride of 997 samples visits positions spread across the whole stored range, and with it
    // many of the 93 blocks.
    for (int i = 0; i < 93 * 512; i += 997)
    {
        EXPECT_EQ (all.getSample (0, i), static_cast<float> (i));
        EXPECT_EQ (all.getSample (1, i), 1000.0f + static_cast<float> (i));
    }

    // The reader comes back: everything in the ring is older than the dropped blocks.
    EXPECT_TRUE (ring.dropStaleSamples());
    // Everything readable was written before the dropped blocks, so all 47616 samples go and the
    // overflow flag is cleared with them.
    EXPECT_EQ (ring.getReadableSize(), 0);
    EXPECT_FALSE (ring.hasOverflowed());

    ASSERT_TRUE (ring.write (makeRamp (2, 512, next), 0, 512));
    // The flag was cleared by the previous drop, so this call keeps the new block and returns
    // false.
    EXPECT_FALSE (ring.dropStaleSamples()) << "no block dropped since: nothing is stale";
    juce::AudioBuffer<float> fresh (2, 512);
    ASSERT_TRUE (ring.read (fresh, 0));
    // next is 100 * 512 = 51200 here, the first sample of the block written after the drop, not an
    // older one.
    EXPECT_EQ (fresh.getSample (0, 0), next);
}

TEST (RingBuffer, ABlockLongerThanTheCapacityLeavesTheContentsAsTheyWere)
{
    RingBuffer<float> ring;
    ring.resize (1, 16);
    ASSERT_TRUE (ring.write (makeRamp (1, 5, 100.0f), 0, 5));

    // 17 samples exceed the capacity of 16, so this block could never fit, even with the ring
    // empty.
    EXPECT_FALSE (ring.write (makeRamp (1, 17, 0.0f), 0, 17));
    EXPECT_FALSE (ring.hasOverflowed()) << "no reader can make room for it: the stored samples are not stale";

    EXPECT_EQ (ring.getReadableSize(), 5);
    juce::AudioBuffer<float> out (1, 5);
    ASSERT_TRUE (ring.read (out, 0));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (out.getSample (0, i), 100.0f + static_cast<float> (i));
}

TEST (RingBuffer, ReadCopiesAcrossTheWrapWithoutConsuming)
{
    RingBuffer<float> ring;
    ring.resize (1, 10);
    ring.write (makeRamp (1, 8, 0.0f), 0, 8);
    ring.discard (8);
    // Capacity 10 gives 11 slots. After 8 written and 8 discarded, both indices sit at 8, so these
    // 6 samples go to slots 8, 9 and 10 and then wrap to 0 and 1.
    ring.write (makeRamp (1, 6, 50.0f), 0, 6); // runs over the end of the arrays

    juce::AudioBuffer<float> out (1, 8);
    out.clear();
    ASSERT_TRUE (ring.read (out, 2)); // the 6 oldest into positions 2..7
    EXPECT_EQ (out.getSample (0, 1), 0.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (out.getSample (0, 2 + i), 50.0f + static_cast<float> (i));
    // read left all 6 samples in place; only discard advances the read index.
    EXPECT_EQ (ring.getReadableSize(), 6);

    juce::AudioBuffer<float> tooLong (1, 7);
    tooLong.clear();
    // 7 samples are asked for but only 6 are readable, so the whole read fails.
    EXPECT_FALSE (ring.read (tooLong, 0));
    EXPECT_EQ (tooLong.getMagnitude (0, 0, 7), 0.0f) << "a failed read copies nothing";
}

TEST (RingBuffer, ReadClearsChannelsTheRingDoesNotHaveAndSkipsThoseItHasTooMany)
{
    RingBuffer<float> ring;
    ring.resize (2, 32);
    ring.write (makeRamp (2, 4, 1.0f), 0, 4);

    juce::AudioBuffer<float> wide (3, 4);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (wide.getWritePointer (c), 7.0f, 4);
    ASSERT_TRUE (ring.read (wide, 0));
    // Sample 3 of a ramp starting at 1.0 is 4.0, and channel 1 adds 1000.
    EXPECT_EQ (wide.getSample (0, 3), 4.0f);
    EXPECT_EQ (wide.getSample (1, 3), 1004.0f);
    // The destination's third channel had no source channel, so its 7.0 fill is replaced by zeros.
    EXPECT_EQ (wide.getMagnitude (2, 0, 4), 0.0f);

    juce::AudioBuffer<float> narrow (1, 4);
    ASSERT_TRUE (ring.read (narrow, 0));
    // The ring's second channel is simply not copied into a one-channel destination.
    EXPECT_EQ (narrow.getSample (0, 0), 1.0f);
}

TEST (RingBuffer, ChannelsBeyondTheBlockAreNotWritten)
{
    RingBuffer<float> ring;
    ring.resize (2, 8);
    ring.write (makeRamp (2, 2, 5.0f), 0, 2);
    ring.discard (2);
    // The first block took slots 0 and 1, so this mono block fills slots 2 and 3 of channel 0
    // only.
    ring.write (makeRamp (1, 2, 9.0f), 0, 2); // mono block into a stereo ring

    juce::AudioBuffer<float> out (2, 2);
    ASSERT_TRUE (ring.read (out, 0));
    EXPECT_EQ (out.getSample (0, 0), 9.0f);
    // Channel 1 at these slots keeps what resize left there, which reads as zero.
    EXPECT_EQ (out.getSample (1, 0), 0.0f); // never written at that position
}

} // namespace
