/*
 * Runs processBlock on a separate audio thread for stereo, 5.1, 7.1.4 and 64-channel layouts while
 * the message thread changes parameters, the method and channel flags. It then checks that the
 * audio thread made no allocations, deallocations or lock acquisitions, and that the renewal count
 * rose by at least four. The counter is created after every buffer and view exists and is read
 * before the thread ends, so only the processing loop is counted.
 */
#include "support/RunningProcessor.h"

#include "support/RealtimeCounters.h"

#include <atomic>
#include <thread>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;

TEST (RealtimeProcessing, ProcessBlockNeverAllocatesOrLocksRenewalsAndMethodChangesIncluded)
{
    if (! ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP() << "allocation hooks are not available in this build";

    // 64 channels with one LFE: 63 processed channels, past any fixed-size channel table.
    for (const auto& [set, lfe] : { std::pair { Set::stereo(), -1 }, { Set::create5point1(), -1 }, { Set::create7point1point4(), -1 },
                                    { Set::discreteChannels (64), 5 } })
    {
        RunningProcessor running (set);
        running.settle();

        // Only the 64-channel case flags a channel before counting; -1 leaves the layout's own
        // flags alone.
        if (lfe >= 0)
        {
            running.setFlag (lfe, true);
            running.settle();
        }

        // This baseline makes the final check count only renewals caused by the rounds below.
        const auto renewalsBefore = running.renewals();

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        RealtimeCounts counts;

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (set.size(), RunningProcessor::blockSize);
            juce::MidiBuffer midi;
            juce::Random random (1);

            // The host's views of its buffers, made before counting: one that refers to 32
            // channels or more allocates its channel table.
            juce::AudioBuffer<float> fullBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), RunningProcessor::blockSize);
            // Both views share the same channel pointers; the short view covers a third of the
            // prepared block, rounded down.
            juce::AudioBuffer<float> shortBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), RunningProcessor::blockSize / 3);

            ScopedRealtimeCounter counter;

            while (! stop)
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, random.nextFloat() - 0.5f);

                // Blocks shorter than the prepared size come too.
                running.processor.processBlock (blocks % 7 == 0 ? shortBlock : fullBlock, midi);
                // The block index is tested before this increment, so blocks 0, 7, 14 and so on
                // take the short view, starting with the very first block.
                ++blocks;
                // The pause lets the message thread's rounds land between blocks instead of racing
                // a tight loop.
                std::this_thread::sleep_for (std::chrono::microseconds (100));
            }

            // Copied while the counter is still alive; the main thread reads counts only after
            // join.
            counts = counter.counts();
        });

        auto& parameters = running.processor.getParameterState();

        for (int round = 0; round < 8; ++round)
        {
            // Intensity cycles through 0, 1/3, 2/3 and 1 (normalised), and Frequency through 0,
            // 0.25, 0.5, 0.75 and 1.
            parameters.getParameter ("Intensity")->setValueNotifyingHost (static_cast<float> (round % 4) / 3.0f);
            parameters.getParameter ("Frequency")->setValueNotifyingHost (static_cast<float> (round % 5) / 4.0f);
            parameters.getParameter ("Low Band Solo")->setValueNotifyingHost (round % 2 == 0 ? 1.0f : 0.0f);

            // Rounds 1 and 2 run the linear-phase method: two changes of method, with LFE
            // changes and crossover moves on it.
            auto* method = parameters.getParameter ("Method");
            method->setValueNotifyingHost (method->convertTo0to1 (round % 4 == 1 || round % 4 == 2 ? 1.0f : 0.0f));
            // Rounds 0 to 3 set flag 0 on, flag 1 on, flag 0 off and flag 1 off, then the cycle
            // repeats, so every round changes one flag.
            running.setFlag (round % 2, round % 4 < 2);
            // Each round waits for the signal path to settle, so its changes are taken up before
            // the next round starts.
            runMessageLoopUntil ([&] { return running.processor.isSignalPathSettled(); });
        }

        // Processing goes on after the last round until at least 2000 blocks have run.
        while (blocks < 2000)
            pumpMessages (5);

        stop = true;
        audio.join();

        // Eight rounds of changes must cause at least four renewals.
        EXPECT_GE (running.renewals(), renewalsBefore + 4) << set.getDescription();
        EXPECT_EQ (counts.allocations, 0) << set.getDescription();
        EXPECT_EQ (counts.deallocations, 0) << set.getDescription();
        EXPECT_EQ (counts.lockAcquisitions, 0) << set.getDescription();
    }
}

} // namespace
