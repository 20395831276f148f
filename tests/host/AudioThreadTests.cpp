// The shipped binaries on the audio thread: tolvane-host counts every heap allocation the
// loaded plug-in makes inside its processing, the format wrapper's own included.

#include "HostHarness.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;

struct AllocationCount
{
    bool available = false;
    juce::int64 allocations = -1;
    juce::int64 processCalls = 0;
};

AllocationCount lastAllocationCount (const juce::String& output)
{
    AllocationCount count;
    const auto line = output.fromLastOccurrenceOf ("allocations-in-processing: ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    if (line.isEmpty() || line.startsWith ("unavailable"))
        return count;

    count.available = true;
    count.allocations = line.upToFirstOccurrenceOf (" in ", false, false).getLargeIntValue();
    count.processCalls = line.fromFirstOccurrenceOf (" in ", false, false).getLargeIntValue();
    return count;
}

/** The host ran, processed, and counted no allocation in the plug-in's processing (skips
    the test where the build keeps the sanitizer's allocator). */
void expectNoAllocationsInProcessing (const ProcessResult& result)
{
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto count = lastAllocationCount (result.output);

    if (! count.available)
        GTEST_SKIP() << "this build keeps the sanitizer's allocator";

    EXPECT_GT (count.processCalls, 0);
    EXPECT_EQ (count.allocations, 0);
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    juce::Random random (11);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

    return audio;
}

class AudioThreadInBinaries : public testing::TestWithParam<PluginBinary>
{
};

TEST_P (AudioThreadInBinaries, ProcessingAllocatesNothingAtAnyBlockSize)
{
    TemporaryFolder folder;
    const auto input = folder.file ("in.wav");
    writeFloatWav (input, noise (2, 12000), 48000.0);

    for (const auto* blockSize : { "1", "64", "4096" })
    {
        const auto result = runHost ({ GetParam().path, "--block", blockSize,
                                       "--render", input.getFullPathName(), folder.file ("out.wav").getFullPathName(),
                                       "--allocations" });
        ASSERT_EQ (result.exitCode, 0) << result.output;
        const auto count = lastAllocationCount (result.output);

        if (! count.available)
            GTEST_SKIP() << "this build keeps the sanitizer's allocator";

        EXPECT_GT (count.processCalls, 0) << blockSize;
        EXPECT_EQ (count.allocations, 0) << "block size " << blockSize;
    }
}

TEST_P (AudioThreadInBinaries, ProcessingAllocatesNothingThroughARenewal)
{
    // A session whose LFE choice differs from the running one renews the signal path
    // (fade out, rebuild on the message thread, fade in) while audio plays in real time.
    TemporaryFolder folder;
    const auto saved = folder.file ("saved.state");
    const auto chosen = folder.file ("chosen.state");
    ASSERT_EQ (runHost ({ GetParam().path, "--save-state", saved.getFullPathName() }).exitCode, 0);
    writeHostStateWithLfeFlags (saved, { true, false }, chosen);

    const auto result = runHost ({ GetParam().path, "--play", "noise", "--wait", "200",
                                   "--load-state", chosen.getFullPathName(), "--wait", "300",
                                   "--load-state", saved.getFullPathName(), "--wait", "300",
                                   "--play-stop", "--allocations", "--save-state", folder.file ("after.state").getFullPathName() });
    expectNoAllocationsInProcessing (result);
}

TEST_P (AudioThreadInBinaries, ProcessingAllocatesNothingThroughMethodChangesAndCrossoverMoves)
{
    // To the linear-phase method and back while noise plays, moving the crossover on the
    // way: two renewals and new filters handed to the audio thread.
    const juce::String linearPhase = "Method=" + juce::String (1.0 / 24.0, 6);
    const auto result = runHost ({ GetParam().path, "--play", "noise", "--set-normalised", linearPhase,
                                   "--wait-for-latency", "3840", "--set", "Frequency=40", "--set", "Frequency=250",
                                   "--set", "Frequency=900", "--set-normalised", "Method=0", "--wait-for-latency", "0",
                                   "--play-stop", "--allocations" });
    expectNoAllocationsInProcessing (result);
}

INSTANTIATE_TEST_SUITE_P (Formats, AudioThreadInBinaries, testing::ValuesIn (pluginBinaries()), FormatName {});

} // namespace
