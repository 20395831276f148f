// The audio thread's side of the main processors allocates nothing and takes no lock, for
// both methods, while the crossover moves.

#include "DspTestSupport.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;

TEST (MainProcessorRealtime, ProcessBlockNeitherAllocatesNorLocks)
{
    if (! ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP() << "the counters cannot be installed in this build";

    struct Case
    {
        const char* name;
        int numChannels;
        std::initializer_list<int> lfe;
    };

    // 32 channels with one LFE is the most the framework's buffer views hold without
    // a heap-allocated pointer array.
    const Case cases[] = { { "stereo", 2, {} }, { "5.1", 6, { 3 } }, { "7.1.4", 12, { 3 } }, { "31 of 32", 32, { 3 } } };
    constexpr int prepared = 512;
    const int blockSizes[] = { 512, 64, 1, 333, 512 };

    for (const auto method : { 0.0f, 1.0f })
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SCOPED_TRACE (method == 0.0f ? "summing" : "linear phase");
        ParameterParent parent;
        parent.set ("Method", method);
        const auto list = channelList (c.numChannels, c.lfe);
        auto processor = brellis::MainProcessorFactory().create (
            &parent, layoutOf (juce::AudioChannelSet::discreteChannels (c.numChannels)), list);
        processor->setRateAndBufferSizeDetails (testSampleRate, prepared);
        processor->prepareToPlay (testSampleRate, prepared);
        juce::AudioBuffer<float> audio (c.numChannels, prepared);
        juce::MidiBuffer midi;
        juce::Random random (1);
        RealtimeCounts total;

        // The linear-phase method costs more per block; fewer blocks still see many hand-overs.
        for (int b = 0, numBlocks = method == 0.0f ? 3000 : 600; b < numBlocks; ++b)
        {
            // A host changes parameters between blocks.
            parent.set ("Intensity", random.nextFloat() * 100.0f);
            parent.set ("Frequency", 10.0f + random.nextFloat() * 990.0f);
            parent.set ("Low Band Solo", (b / 7) % 2 == 0 ? 0.0f : 1.0f);

            const auto length = blockSizes[b % 5];

            for (int channel = 0; channel < c.numChannels; ++channel)
                for (int i = 0; i < length; ++i)
                    audio.setSample (channel, i, random.nextFloat() - 0.5f);

            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), c.numChannels, length);

            ScopedRealtimeCounter counter;
            processor->processBlock (block, midi);
            const auto counts = counter.counts();
            total.allocations += counts.allocations;
            total.deallocations += counts.deallocations;
            total.lockAcquisitions += counts.lockAcquisitions;
        }

        EXPECT_EQ (total.allocations, 0);
        EXPECT_EQ (total.deallocations, 0);
        EXPECT_EQ (total.lockAcquisitions, 0);
    }
}

} // namespace
