// Loads the built VST3 and LV2 binaries in tolvane-host and checks what a host sees.

#include "HostHarness.h"
#include "core/Version.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;

class PluginBinary : public testing::TestWithParam<tolvane::test::PluginBinary>
{
};

TEST_P (PluginBinary, LoadsAndReportsItsIdentity)
{
    const auto result = runHost ({ GetParam().path, "--info" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    EXPECT_TRUE (result.output.contains ("name: Tolvane\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("inputs: 2\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("outputs: 2\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("accepts-midi: no\n")) << result.output;
    EXPECT_TRUE (result.output.contains ("tail: 0\n")) << result.output;

    if (juce::String (GetParam().format) == "VST3")
        EXPECT_TRUE (result.output.contains (juce::String ("version: ") + brellis::versionString + "\n")) << result.output;
    else
        EXPECT_TRUE (result.output.contains ("identifier: " TOLVANE_LV2_URI "\n")) << result.output;
}

TEST_P (PluginBinary, PublishesTheFourParametersWithTheirDefaults)
{
    const auto result = runHost ({ GetParam().path, "--params" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    const auto params = parseParameters (result.output);

    if (juce::String (GetParam().format) == "VST3")
    {
        // The VST3 wrapper appends its own bypass parameter after ours.
        ASSERT_GE (params.size(), 4u) << result.output;
        const ParameterLine expected[] = { { "Method", "Summing", "", 0.0f },
                                           { "Intensity", "100.0", "%", 1.0f },
                                           { "Frequency", "100.0", "Hz", 0.5491f },
                                           { "Low Band Solo", "Off", "", 0.0f } };

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (params[i].name, expected[i].name) << i;
            EXPECT_EQ (params[i].text, expected[i].text) << i;
            EXPECT_EQ (params[i].label, expected[i].label) << i;
            EXPECT_NEAR (params[i].normalised, expected[i].normalised, 1.0e-4f) << i;
        }
    }
    else
    {
        // LV2 carries plain values, enumeration labels and no units; JUCE's LV2 host
        // lists the parameters in its own order, so the declared order is read from
        // the bundle's description below.
        std::map<juce::String, ParameterLine> byName;

        for (const auto& p : params)
            byName[p.name] = p;

        ASSERT_EQ (byName.count ("Method"), 1u) << result.output;
        ASSERT_EQ (byName.count ("Intensity"), 1u) << result.output;
        ASSERT_EQ (byName.count ("Frequency"), 1u) << result.output;
        ASSERT_EQ (byName.count ("Low Band Solo"), 1u) << result.output;
        EXPECT_EQ (byName["Method"].text, "Summing");
        EXPECT_FLOAT_EQ (byName["Intensity"].text.getFloatValue(), 100.0f);
        EXPECT_FLOAT_EQ (byName["Frequency"].text.getFloatValue(), 100.0f);
        EXPECT_EQ (byName["Low Band Solo"].text, "Off");

        const auto ttl = juce::File (GetParam().path).getChildFile ("dsp.ttl").loadFileAsString();
        const auto method = ttl.indexOf ("plug:Method\n");
        const auto intensity = ttl.indexOf ("plug:Intensity\n");
        const auto frequency = ttl.indexOf ("plug:Frequency\n");
        const auto solo = ttl.indexOf ("plug:Low_20Band_20Solo\n");
        EXPECT_GE (method, 0);
        EXPECT_LT (method, intensity);
        EXPECT_LT (intensity, frequency);
        EXPECT_LT (frequency, solo);
    }
}

constexpr double sampleRate = 48000.0;

float sineAt (double frequency, int sample)
{
    return static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * sample / sampleRate));
}

/** Amplitude of a whole-number frequency over the last second of the samples. An LV2
    plug-in hears parameter changes only from the next block on, so the start of a
    rendered file is never analysed. */
double amplitudeAt (const std::vector<float>& samples, double frequency)
{
    const auto length = static_cast<int> (sampleRate);
    const auto end = static_cast<int> (samples.size());
    double s = 0.0, c = 0.0;

    for (int i = end - length; i < end; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * i / sampleRate;
        s += samples[(size_t) i] * std::sin (phase);
        c += samples[(size_t) i] * std::cos (phase);
    }

    return 2.0 * std::sqrt (s * s + c * c) / length;
}

TEST_P (PluginBinary, RemovesTheSideBelowTheCrossoverAndKeepsItAbove)
{
    // Crossover at its default of 100 Hz, intensity 100: the 20 Hz side goes, the 20 Hz
    // mid and the 3 kHz side stay.
    constexpr int numSamples = 3 * static_cast<int> (sampleRate);
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        audio.setSample (0, i, 0.4f * sineAt (20.0, i) + 0.2f * sineAt (3000.0, i));
        audio.setSample (1, i, 0.1f * sineAt (20.0, i) - 0.2f * sineAt (3000.0, i));
    }

    std::vector<ParameterLine> parameters;
    const auto rendered = renderThroughPlugin (GetParam().path, audio, sampleRate,
                                               { "--set-normalised", "Intensity=1", "--set", "Frequency=100" }, &parameters);
    ASSERT_EQ (rendered.getNumSamples(), numSamples);

    for (const auto& parameter : parameters)
    {
        if (parameter.name == "Frequency" || parameter.name == "Intensity")
        {
            EXPECT_NEAR (parameter.text.getFloatValue(), 100.0f, 0.05f) << parameter.name;
        }
    }

    std::vector<float> side (numSamples), mid (numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        side[(size_t) i] = rendered.getSample (0, i) - rendered.getSample (1, i);
        mid[(size_t) i] = rendered.getSample (0, i) + rendered.getSample (1, i);
    }

    EXPECT_LT (amplitudeAt (side, 20.0), 0.3 * 0.01); // at least 40 dB down
    EXPECT_NEAR (amplitudeAt (side, 3000.0), 0.4, 0.4 * 0.01);
    EXPECT_NEAR (amplitudeAt (mid, 20.0), 0.5, 0.5 * 0.01);
}

TEST_P (PluginBinary, ReportsTheLatencyOfTheMethodAndItsChangesWhilePlaying)
{
    // "Linear Phase" is choice 1 of 25, normalised 1/24 in both formats.
    const juce::String linearPhase = "Method=" + juce::String (1.0 / 24.0, 6);
    // An LV2 plug-in sees its parameters only while it runs, so the method changes while
    // playing; each change renews the signal path, and the host waits until the plug-in
    // reports the new latency (a hang here is ended by the test's timeout).
    const auto result = runHost ({ GetParam().path, "--play", "silence", "--latency", "--set-normalised", linearPhase,
                                   "--wait-for-latency", "3840", "--set-normalised", "Method=0", "--wait-for-latency", "0",
                                   "--set-normalised", linearPhase, "--wait-for-latency", "3840", "--play-stop" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    juce::StringArray reported;

    for (const auto& line : juce::StringArray::fromLines (result.output))
        if (line.startsWith ("latency: "))
            reported.add (line.fromFirstOccurrenceOf ("latency: ", false, false));

    // 80 ms at 48 kHz, none for summing, and back.
    EXPECT_EQ (reported.joinIntoString (" "), "0 3840 0 3840") << result.output;
}

TEST_P (PluginBinary, ClipsTheOutputAtExactlyPlusMinusTwo)
{
    // At intensity 0 a loud 6 kHz tone leaves the splitter's high band clipped at 2.0;
    // the 20 Hz tone in the low band adds to it, and the output clip cuts the sum at
    // exactly 2.0.
    constexpr int numSamples = 2 * static_cast<int> (sampleRate);
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        audio.setSample (0, i, 5.0f * sineAt (6000.0, i) + 1.5f * sineAt (20.0, i));
        audio.setSample (1, i, -5.0f * sineAt (6000.0, i) + 1.5f * sineAt (20.0, i));
    }

    const auto rendered = renderThroughPlugin (GetParam().path, audio, sampleRate, { "--set-normalised", "Intensity=0" });
    ASSERT_EQ (rendered.getNumSamples(), numSamples);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (rendered.getReadPointer (channel), numSamples);
        EXPECT_EQ (range.getStart(), -2.0f) << channel;
        EXPECT_EQ (range.getEnd(), 2.0f) << channel;

        int atLimit = 0;

        for (int i = 0; i < numSamples; ++i)
            atLimit += std::abs (rendered.getSample (channel, i)) == 2.0f ? 1 : 0;

        EXPECT_GT (atLimit, numSamples / 4) << channel;
    }
}

TEST_P (PluginBinary, StateSurvivesSaveAndRestoreInAnotherProcess)
{
    TemporaryFolder folder;
    const auto blob = folder.file ("state.bin");
    const auto resaved = folder.file ("resaved.bin");
    const juce::String path = GetParam().path;

    const auto saved = runHost ({ path, "--set-normalised", "Intensity=0.375", "--set-normalised", "Frequency=0.75",
                                  "--set-normalised", "Low Band Solo=1", "--set-normalised", "Method=0.5",
                                  "--params", "--save-state", blob.getFullPathName() });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;
    ASSERT_TRUE (blob.existsAsFile());

    const auto restored = runHost ({ path, "--load-state", blob.getFullPathName(), "--params",
                                     "--save-state", resaved.getFullPathName() });
    ASSERT_EQ (restored.exitCode, 0) << restored.output;

    if (juce::String (GetParam().format) == "LV2")
    {
        // JUCE's LV2 host does not read parameter values back from a plug-in's
        // state, so the restored values are read from what the plug-in saves next.
        const auto before = pluginStateInsideHostState (blob).getChildWithName ("PARAMETERS");
        const auto after = pluginStateInsideHostState (resaved).getChildWithName ("PARAMETERS");
        ASSERT_TRUE (before.isValid());
        ASSERT_TRUE (after.isValid());

        // An LV2 host normalises linearly over the declared range.
        const std::pair<const char*, double> expected[] = {
            { "Intensity", 37.5 }, { "Frequency", 10.0 + 990.0 * 0.75 }, { "Low Band Solo", 1.0 }, { "Method", 12.0 }
        };

        for (auto [id, value] : expected)
        {
            EXPECT_NEAR (static_cast<double> (before.getChildWithProperty ("id", id)["value"]), value, 1.0e-3) << id;
            EXPECT_NEAR (static_cast<double> (after.getChildWithProperty ("id", id)["value"]), value, 1.0e-3) << id;
        }

        return;
    }

    auto before = parseParameters (saved.output);
    auto after = parseParameters (restored.output);
    ASSERT_EQ (before.size(), after.size());

    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (after[i].name, before[i].name);
        EXPECT_EQ (after[i].text, before[i].text) << before[i].name;
        EXPECT_NEAR (after[i].normalised, before[i].normalised, 1.0e-5f) << before[i].name;
    }

    EXPECT_EQ (before[3].text, "On");
    EXPECT_EQ (before[0].text, "N/A");
    EXPECT_EQ (before[1].text, "37.5");
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginBinary, testing::ValuesIn (pluginBinaries()), FormatName {});

} // namespace
