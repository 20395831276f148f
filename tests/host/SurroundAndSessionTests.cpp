// Surround layouts, LFE bypass and sessions through the built binaries.

#include "HostHarness.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;

// Used both to build the test tones and to render through the plug-in; at this rate,
// analysedLength below is exactly one second.
constexpr double sampleRate = 48000.0;

// Walks CHANNEL_LIST under PLUGIN_STATE in stored order; if either node is missing, the returned
// list is empty.
std::vector<juce::String> channelIds (const juce::ValueTree& pluginState)
{
    std::vector<juce::String> ids;
    const auto list = pluginState.getChildWithName ("PLUGIN_STATE").getChildWithName ("CHANNEL_LIST");

    for (const auto& channel : list)
        ids.push_back (channel["id"].toString());

    return ids;
}

// Same walk as channelIds; a channel with no isLFE property converts to false.
std::vector<bool> lfeFlags (const juce::ValueTree& pluginState)
{
    std::vector<bool> flags;
    const auto list = pluginState.getChildWithName ("PLUGIN_STATE").getChildWithName ("CHANNEL_LIST");

    for (const auto& channel : list)
        flags.push_back (static_cast<bool> (channel["isLFE"]));

    return flags;
}

/** Six channels: a 20 Hz tone of different level and phase on each, noise on the LFE channel. */
juce::AudioBuffer<float> surroundSignal (int numSamples)
{
    juce::AudioBuffer<float> audio (6, numSamples);
    // A fixed seed makes the noise on the LFE channel repeat from run to run.
    juce::Random random (3);

    for (int channel = 0; channel < 6; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * 20.0 * i / sampleRate + 0.3 * channel;
            // Channel 3 gets noise in [-0.5, 0.5); each other channel gets a tone with amplitude
            // 0.1 + 0.1 × channel (0.1 on channel 0 up to 0.6 on channel 5) and a phase offset of
            // 0.3 rad per channel.
            audio.setSample (channel, i, channel == 3 ? random.nextFloat() - 0.5f
                                                      : static_cast<float> ((0.1 + 0.1 * channel) * std::sin (phase)));
        }

    return audio;
}

juce::AudioBuffer<float> renderSurround (const juce::StringArray& settings, const juce::AudioBuffer<float>& audio)
{
    // The 5.1 layout always comes before the caller's settings, so steps such as --prepare and
    // --load-state run on the surround bus.
    juce::StringArray arguments { "--layout", "5.1" };
    arguments.addArray (settings);
    return renderThroughPlugin (TOLVANE_VST3_PATH, audio, sampleRate, arguments);
}

/** The last second, after the start-up renewal's fades. */
constexpr int analysedLength = 48000;

TEST (Vst3Surround, AcceptsSurroundAndImmersiveLayoutsAndRefusesMonoToStereo)
{
    const auto result = runHost ({ TOLVANE_VST3_PATH, "--supports", "5.1", "--supports", "7.1", "--supports", "7.1.4",
                                   "--supports", "mono:stereo", "--layout", "7.1.4", "--info" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("layout 5.1: supported")) << result.output;
    EXPECT_TRUE (result.output.contains ("layout 7.1: supported")) << result.output;
    EXPECT_TRUE (result.output.contains ("layout 7.1.4: supported")) << result.output;
    EXPECT_TRUE (result.output.contains ("layout mono:stereo: refused")) << result.output;
    // 7.1.4 has 12 channels, and it is the last layout set before --info; the newline stops a
    // longer number from also matching.
    EXPECT_TRUE (result.output.contains ("inputs: 12\n")) << result.output;
}

TEST (Vst3Surround, LfeChannelIsBitIdenticalAndTheOtherFiveShareOneLowBand)
{
    const auto audio = surroundSignal (3 * 48000);
    // Three seconds are rendered, but only the last one is analysed, so the first two seconds
    // cover the start-up fades.
    const auto rendered = renderSurround ({}, audio);
    ASSERT_EQ (rendered.getNumChannels(), 6);
    const auto start = audio.getNumSamples() - analysedLength;

    // Checks exact equality, not a tolerance, because the LFE channel must pass through bit for
    // bit.
    for (int i = start; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (rendered.getSample (3, i), audio.getSample (3, i)) << "sample " << i;

    // Below the crossover every non-LFE channel carries the same mean (what is left is
    // the high band's share of a 20 Hz tone, about -56 dB).
    for (int channel : { 1, 2, 4, 5 })
    {
        double difference = 0.0, level = 0.0;

        for (int i = start; i < audio.getNumSamples(); ++i)
        {
            // Each channel is compared with channel 0, whose peak serves as the reference level
            // for the 2% limit.
            difference = juce::jmax (difference, (double) std::abs (rendered.getSample (channel, i) - rendered.getSample (0, i)));
            level = juce::jmax (level, (double) std::abs (rendered.getSample (0, i)));
        }

        // Channel 0's input amplitude is 0.1; requiring more than 0.05 rules out a silent output
        // passing the relative check.
        EXPECT_GT (level, 0.05) << channel;
        EXPECT_LT (difference, 0.02 * level) << channel;
    }
}

TEST (Vst3Surround, AStereoSessionOnASurroundBusKeepsTheLfeBypassed)
{
    TemporaryFolder folder;
    const auto stereoState = folder.file ("stereo.state");

    // A stereo session covers two channels; restored into 5.1 the channels it does not
    // cover take the layout's defaults, so the LFE position (channel 3 from 0) still
    // passes untouched.
    ASSERT_EQ (runHost ({ TOLVANE_VST3_PATH, "--save-state", stereoState.getFullPathName() }).exitCode, 0);

    const auto audio = surroundSignal (3 * 48000);
    // The layout reaches the plug-in when it is prepared; the session is loaded after that.
    const auto rendered = renderSurround ({ "--prepare", "--load-state", stereoState.getFullPathName() }, audio);

    // Starts at sample 0, not at the analysed second, so even the start-up part of the LFE must be
    // untouched.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (rendered.getSample (3, i), audio.getSample (3, i)) << i;
}

TEST (Vst3Surround, AChosenLfeSurvivesARestoreBeforeItsLayout)
{
    TemporaryFolder folder;
    const auto saved = folder.file ("surround.state");
    const auto chosen = folder.file ("chosen.state");
    // Saved under 5.1, so the state holds six channels to carry the chosen flags.
    ASSERT_EQ (runHost ({ TOLVANE_VST3_PATH, "--layout", "5.1", "--save-state", saved.getFullPathName() }).exitCode, 0);

    // Marks channel 0 and channel 3 as LFE, differing from the layout's default where only channel
    // 3 is LFE.
    const std::vector<bool> flags { true, false, false, true, false, false };
    writeHostStateWithLfeFlags (saved, flags, chosen);

    struct Order
    {
        const char* name;
        juce::StringArray steps;
    };

    // A fresh instance is stereo; hosts restore the session and apply its layout in
    // either order, and may save before they apply it.
    const std::vector<Order> orders {
        { "restore, then 5.1", { "--load-state", chosen.getFullPathName(), "--layout", "5.1" } },
        { "5.1, then restore", { "--layout", "5.1", "--load-state", chosen.getFullPathName() } },
        { "restore, prepare on stereo, then 5.1", { "--load-state", chosen.getFullPathName(), "--prepare", "--layout", "5.1", "--prepare" } },
        { "restore, then save on stereo", { "--load-state", chosen.getFullPathName() } },
    };

    for (const auto& order : orders)
    {
        const auto resaved = folder.file ("resaved.state");
        juce::StringArray arguments { TOLVANE_VST3_PATH };
        arguments.addArray (order.steps);
        arguments.addArray ({ "--save-state", resaved.getFullPathName() });
        // Each run is: plug-in path, the order's steps, then a save, so the saved flags show what
        // the steps left behind.
        const auto result = runHost (arguments);
        ASSERT_EQ (result.exitCode, 0) << order.name << result.output;
        // This also covers the last order, which never applies 5.1, so all six flags must survive
        // on a stereo bus.
        EXPECT_EQ (lfeFlags (pluginStateInsideHostState (resaved)), flags) << order.name;
    }
}

// Runs each test once per binary that pluginBinaries() returns, and FormatName names each
// instance.
class SessionAcrossProcesses : public testing::TestWithParam<tolvane::test::PluginBinary>
{
};

TEST_P (SessionAcrossProcesses, ParametersChannelIdsAndFlagsComeBack)
{
    TemporaryFolder folder;
    const auto saved = folder.file ("saved.state");
    const auto resaved = folder.file ("resaved.state");
    const juce::String path = GetParam().path;

    // Sets Intensity in normalised form; the check below expects it stored in plain units, 25 for
    // 0.25.
    ASSERT_EQ (runHost ({ path, "--set-normalised", "Intensity=0.25", "--save-state", saved.getFullPathName() }).exitCode, 0);
    const auto restored = runHost ({ path, "--load-state", saved.getFullPathName(), "--save-state", resaved.getFullPathName() });
    ASSERT_EQ (restored.exitCode, 0) << restored.output;

    const auto before = pluginStateInsideHostState (saved);
    const auto after = pluginStateInsideHostState (resaved);
    ASSERT_TRUE (before.hasType ("STATE"));
    ASSERT_TRUE (after.hasType ("STATE"));

    // Two channels, because the saving instance had no layout set and stayed stereo.
    EXPECT_EQ (channelIds (before).size(), 2u);
    // Equal ids show the second process restored the saved channels instead of creating new ones.
    EXPECT_EQ (channelIds (after), channelIds (before)) << "the second process took the saved channels";
    EXPECT_EQ (lfeFlags (after), lfeFlags (before));
    EXPECT_NEAR (static_cast<double> (after.getChildWithName ("PARAMETERS").getChildWithProperty ("id", "Intensity")["value"]),
                 25.0, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Formats, SessionAcrossProcesses, testing::ValuesIn (pluginBinaries()), FormatName {});

} // namespace
