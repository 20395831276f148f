// The built binaries as hosts lead them: exports right after loading, instances made and
// destroyed on a host thread, and sessions from damaged project files.

#include "HostHarness.h"

#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace tolvane::test;

// Parameterised by each built plug-in binary. Its tests run once per format in pluginBinaries(),
// and FormatName names each instance.
class HostLifecycle : public testing::TestWithParam<tolvane::test::PluginBinary>
{
};

// Resolves a file in the fixtures folder that the build passes in as TOLVANE_TEST_FIXTURES_DIR.
juce::File fixture (const char* name)
{
    return juce::File (TOLVANE_TEST_FIXTURES_DIR).getChildFile (name);
}

TEST_P (HostLifecycle, AnExportRightAfterLoadingIsTheEffectFromSampleZero)
{
    // No warm-up: the file starts with the first block after preparing, as fast as the
    // host can go. The plug-in's output equals the processor's own, run the same way.
    constexpr double sampleRate = 48000.0;
    // Two seconds at 48 kHz is 96000 samples. That splits into exactly 192 blocks of 500, so every
    // reference block below is full length.
    constexpr int numSamples = 2 * static_cast<int> (sampleRate), block = 500;
    juce::AudioBuffer<float> audio (2, numSamples);
    // A fixed seed gives the same noise on every run.
    juce::Random random (9);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (channel, i, random.nextFloat() - 0.5f);

    // No arguments are passed to the host, so the plug-in renders with its default parameters, as
    // the reference processor does.
    const auto rendered = renderThroughPlugin (GetParam().path, audio, sampleRate, {});
    ASSERT_EQ (rendered.getNumSamples(), numSamples);

    brellis::AudioPluginAudioProcessor reference;
    // The reference runs in non-realtime mode, as an offline export would.
    reference.setNonRealtime (true);
    reference.prepareToPlay (sampleRate, block);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += block)
    {
        // Each view wraps the channel memory of `audio` itself, so processBlock overwrites the
        // input in place. After the loop, `audio` holds the reference output that the comparison
        // below reads.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, juce::jmin (block, numSamples - start));
        reference.processBlock (view, midi);
    }

    // Every sample on both channels must match within 1e-5. Any difference in the first blocks
    // after preparing shows up here.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_NEAR (rendered.getSample (channel, i), audio.getSample (channel, i), 1.0e-5f) << "channel " << channel << " sample " << i;
}

TEST_P (HostLifecycle, InstancesMadeAndDestroyedOnAHostThreadNeverCrashIt)
{
    TemporaryFolder folder;
    const auto state = folder.file ("state.bin");
    // The churn run below starts from this saved state, whose Frequency of 250 differs from the
    // default.
    ASSERT_EQ (runHost ({ GetParam().path, "--set", "Frequency=250", "--save-state", state.getFullPathName() }).exitCode, 0);

    const auto result = runHost ({ GetParam().path, "--load-state", state.getFullPathName(), "--churn", "60" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // Exit code 0 alone is not taken as proof. The output must also report all 60 churn cycles.
    EXPECT_TRUE (result.output.contains ("churned: 60")) << result.output;
}

INSTANTIATE_TEST_SUITE_P (Formats, HostLifecycle, testing::ValuesIn (pluginBinaries()), FormatName {});

TEST (Vst3DamagedSession, ProjectFilesWithADamagedOrNonFiniteStateLoadWithSaneValues)
{
    // The test relies on pluginBinaries() listing the VST3 first, and checks this before using it.
    const auto vst3 = pluginBinaries().front();
    ASSERT_EQ (juce::String (vst3.format), "VST3");

    for (const auto* name : { "corrupt-session-vst3.bin", "nan-session-vst3.bin" })
    {
        const auto result = runHost ({ vst3.path, "--load-state", fixture (name).getFullPathName(), "--params" });
        ASSERT_EQ (result.exitCode, 0) << name << "\n" << result.output;

        const auto parameters = parseParameters (result.output);
        // The plug-in's four parameters must at least be reported.
        ASSERT_GE (parameters.size(), 4u) << name;

        for (const auto& parameter : parameters)
        {
            // Each normalised value must be finite and within 0 to 1. Its display text must not
            // read as NaN or infinity.
            EXPECT_TRUE (std::isfinite (parameter.normalised) && parameter.normalised >= 0.0f && parameter.normalised <= 1.0f)
                << name << " " << parameter.name;
            EXPECT_FALSE (parameter.text.containsIgnoreCase ("nan") || parameter.text.containsIgnoreCase ("inf"))
                << name << " " << parameter.name << " " << parameter.text;
        }
    }

    // NaN values restore the defaults.
    const auto result = runHost ({ vst3.path, "--load-state", fixture ("nan-session-vst3.bin").getFullPathName(), "--params" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto parameters = parseParameters (result.output);

    for (const auto* name : { "Frequency", "Intensity" })
    {
        const auto found = std::find_if (parameters.begin(), parameters.end(), [&] (const auto& p) { return p.name == name; });
        ASSERT_NE (found, parameters.end()) << name << "\n" << result.output;
        // Frequency and Intensity both default to the display text 100.0, so one expected string
        // covers both.
        EXPECT_EQ (found->text, "100.0") << name;
    }
}

} // namespace
