// The settings page in a real window: tolvane-host shows the built VST3's editor on a
// private Xvfb display, and the real mouse opens the settings and picks an LFE channel.

#include "HostHarness.h"

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/settings/SettingsViewContainer.h"
#include "editor/shell/PluginView.h"

#include <gtest/gtest.h>

// After gtest and JUCE: Xlib defines macros that clash with their names.
#include "PrivateDisplay.h"

namespace
{

using namespace tolvane::test;

constexpr double sampleRate = 48000.0;
constexpr int analysedLength = 48000;

struct ClickPoints
{
    juce::Point<int> gear, firstChannel;
};

/** Where the gear and the "ch 1" toggle are in a 5.1 editor at its default size, found
    on an editor made here from the same code. */
ClickPoints clickPoints()
{
    brellis::AudioPluginAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::create5point1());
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    EXPECT_TRUE (processor.setBusesLayout (layout));

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* host = dynamic_cast<brellis::AudioPluginAudioProcessorEditor*> (editor.get());
    EXPECT_NE (host, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (810, 460));

    auto& root = host->getRootView();
    auto centreOf = [&editor] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()).getCentre(); };

    ClickPoints points;
    auto* header = root.getContentView().getMainScreen().getHeader();
    EXPECT_NE (header, nullptr);
    points.gear = centreOf (header->getSettingsButton());

    root.getNavigator().navigate (brellis::ModalPath::settings, false);
    auto* page = dynamic_cast<brellis::SettingsViewContainer*> (root.getContentView().getModalsContainer().getPage());
    EXPECT_NE (page, nullptr);
    EXPECT_NE (page->getLFESelect(), nullptr);
    auto& toggle = page->getLFESelect()->getToggle (0);
    EXPECT_EQ (toggle.getButtonText(), "ch 1");
    points.firstChannel = centreOf (toggle);
    return points;
}

bool xdotoolInstalled()
{
    juce::ChildProcess probe;
    return probe.start ("xdotool --version") && probe.readAllProcessOutput().isNotEmpty() && probe.getExitCode() == 0;
}

std::vector<bool> lfeFlags (const juce::ValueTree& state)
{
    std::vector<bool> flags;
    for (const auto& channel : state.getChildWithName ("PLUGIN_STATE").getChildWithName ("CHANNEL_LIST"))
        flags.push_back (static_cast<bool> (channel["isLFE"]));
    return flags;
}

/** Six channels, each a 30 Hz tone of its own level and phase. */
juce::AudioBuffer<float> surroundSignal (int numSamples)
{
    juce::AudioBuffer<float> audio (6, numSamples);

    for (int channel = 0; channel < 6; ++channel)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (channel, i, (float) ((0.1 + 0.1 * channel) * std::sin (juce::MathConstants<double>::twoPi * 30.0 * i / sampleRate + 0.5 * channel)));

    return audio;
}

} // namespace

TEST (SettingsWindow, ClickingCh1OnTheSettingsPageBypassesChannel1InTheOutputAndTheSavedState)
{
    if (! PrivateDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";

    if (! xdotoolInstalled())
        GTEST_SKIP() << "xdotool is not installed";

    const auto points = clickPoints();

    PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    TemporaryFolder folder;
    const auto input = folder.file ("in.wav"), output = folder.file ("out.wav"), state = folder.file ("state.bin");
    const auto audio = surroundSignal (3 * 48000);
    writeFloatWav (input, audio, sampleRate);

    // A VST3 host hands a new layout over when it prepares the plug-in; it plays in real
    // time while the user opens its editor and picks the channel.
    const auto result = runHost ({ TOLVANE_VST3_PATH, "--layout", "5.1", "--prepare", "--editor",
                                   "--editor-click", juce::String (points.gear.x), juce::String (points.gear.y),
                                   "--editor-click", juce::String (points.firstChannel.x), juce::String (points.firstChannel.y),
                                   "--editor-close",
                                   "--paced", "--block", "500", "--render", input.getFullPathName(), output.getFullPathName(),
                                   "--save-state", state.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    EXPECT_EQ (lfeFlags (pluginStateInsideHostState (state)), (std::vector<bool> { true, false, false, true, false, false }));

    // Channel 1 and the LFE channel pass unprocessed; the other four are processed: below
    // the crossover they carry one common low band (what is left is the high band's share
    // of a 30 Hz tone), which channel 1 no longer joins.
    const auto rendered = readWav (output);
    ASSERT_EQ (rendered.getNumChannels(), 6);
    ASSERT_EQ (rendered.getNumSamples(), audio.getNumSamples());
    const auto start = audio.getNumSamples() - analysedLength;

    for (int channel : { 0, 3 })
        for (int i = start; i < audio.getNumSamples(); ++i)
            ASSERT_NEAR (rendered.getSample (channel, i), audio.getSample (channel, i), 1.0e-6f) << "channel " << channel << ", sample " << i;

    auto largestDifference = [&] (int a, int b)
    {
        double difference = 0.0;
        for (int i = start; i < audio.getNumSamples(); ++i)
            difference = juce::jmax (difference, (double) std::abs (rendered.getSample (a, i) - rendered.getSample (b, i)));
        return difference;
    };

    const auto level = rendered.getMagnitude (1, start, analysedLength);
    EXPECT_GT (level, 0.05f);

    for (int channel : { 2, 4, 5 })
        EXPECT_LT (largestDifference (channel, 1), 0.05 * level) << channel;

    EXPECT_GT (largestDifference (0, 1), 0.5 * level);
}

TEST (SettingsWindow, AnEditorMadeAndDeletedBeforeTheHostsRunLoopIsAttachedLeavesNoListenerBehind)
{
    if (! PrivateDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";

    PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    // A VST3 host on Linux makes and deletes the editor on its own thread under the message
    // manager's lock; the plug-in state and the taps must not keep that editor's listeners.
    // (A crashed host can report exit code 0 here, so the last action's output is checked.)
    const auto result = runHost ({ TOLVANE_VST3_PATH, "--editor", "--editor-close", "--layout", "5.1", "--prepare", "--wait", "200", "--info" });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("outputs: 6")) << result.output;
}
