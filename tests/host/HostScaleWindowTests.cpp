// Drags in the built VST3's editor when the host scales it: tolvane-host sets a content
// scale of 2 on the plug-in's view, as a host on a high-density display does, and the
// real mouse drags the sliders across their drawn width.

#include "HostHarness.h"

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/controls/FloatParameterPanel.h"
#include "editor/controls/ParameterPanel.h"
#include "editor/main/MainScreen.h"
#include "editor/main/ParameterPanels.h"
#include "editor/shell/PluginView.h"
#include "visualisation/FreqFilter.h"

#include <gtest/gtest.h>

#include <cmath>

// After gtest and JUCE: Xlib defines macros that clash with their names.
#include "PrivateDisplay.h"

namespace
{

using namespace tolvane::test;

bool xdotoolInstalled()
{
    juce::ChildProcess probe;
    return probe.start ("xdotool --version") && probe.readAllProcessOutput().isNotEmpty() && probe.getExitCode() == 0;
}

/** Where a slider's handle sits at the start of its track, and how long the track is, in
    an editor at its default size (unscaled points), found on an editor made here from the
    same code. */
struct SliderPlace
{
    juce::Point<float> handle;
    float length = 0.0f;
};

struct Places
{
    SliderPlace intensity, crossover;
};

template <typename ComponentType>
ComponentType* findFirst (juce::Component& root)
{
    if (auto* found = dynamic_cast<ComponentType*> (&root))
        return found;

    for (auto* child : root.getChildren())
        if (auto* found = findFirst<ComponentType> (*child))
            return found;

    return nullptr;
}

Places places()
{
    brellis::AudioPluginAudioProcessor processor;
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.0f);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* host = dynamic_cast<brellis::AudioPluginAudioProcessorEditor*> (editor.get());
    EXPECT_NE (host, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (810, 460));

    const auto inEditor = [&editor] (juce::Component& c, juce::Point<float> p) { return editor->getLocalPoint (&c, p); };
    auto& screen = host->getRootView().getContentView().getMainScreen();

    Places result;
    auto* panel = dynamic_cast<brellis::FloatParameterPanel*> (screen.getParameterPanels().getIntensityPanel().getView());
    EXPECT_NE (panel, nullptr);
    auto& slider = panel->getView().getSlider();
    const auto track = slider.getTrackBounds();
    result.intensity = { inEditor (slider, { track.getX(), track.getCentreY() }), track.getWidth() };

    auto* filter = findFirst<brellis::FreqFilter> (screen.getSpectrumCard());
    EXPECT_NE (filter, nullptr);
    auto& crossover = filter->getSlider();
    result.crossover = { inEditor (crossover, crossover.getHandle().getBounds().getCentre().toFloat()), (float) crossover.getWidth() };
    return result;
}

juce::StringArray dragArguments (juce::Point<float> from, juce::Point<float> to)
{
    return { "--editor-drag", juce::String (juce::roundToInt (from.x)), juce::String (juce::roundToInt (from.y)),
             juce::String (juce::roundToInt (to.x)), juce::String (juce::roundToInt (to.y)) };
}

} // namespace

TEST (HostScaleWindow, AtAContentScaleOf2DragsInTheVst3EditorFollowThePointer)
{
    if (! PrivateDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";

    if (! xdotoolInstalled())
        GTEST_SKIP() << "xdotool is not installed";

    constexpr float scale = 2.0f;
    const auto at = places();

    PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    // On the scaled window the sliders are drawn twice as large: the pointer travels half
    // of the Intensity slider's drawn track and 0.3 of the plot's drawn width.
    const auto intensityFrom = at.intensity.handle * scale;
    const auto crossoverFrom = at.crossover.handle * scale;
    juce::StringArray arguments { TOLVANE_VST3_PATH, "--prepare",
                                  "--set-normalised", "Intensity=0", "--set-normalised", "Frequency=0",
                                  "--editor", "--editor-scale", juce::String (scale) };
    arguments.addArray (dragArguments (intensityFrom, intensityFrom + juce::Point<float> (0.5f * at.intensity.length * scale, 0.0f)));
    arguments.addArray (dragArguments (crossoverFrom, crossoverFrom + juce::Point<float> (0.3f * at.crossover.length * scale, 0.0f)));
    arguments.addArray ({ "--params", "--editor-close" });

    const auto result = runHost (arguments);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("window-size: 1620x920")) << result.output;

    brellis::AudioPluginAudioProcessor reference;
    const auto* frequency = dynamic_cast<juce::RangedAudioParameter*> (reference.getParameters()[2]);
    ASSERT_NE (frequency, nullptr);

    bool sawIntensity = false, sawFrequency = false;

    for (const auto& line : parseParameters (result.output))
    {
        if (line.name == "Intensity")
        {
            sawIntensity = true;
            EXPECT_NEAR (line.normalised, 0.5f, 0.01f) << result.output;
        }
        else if (line.name == "Frequency")
        {
            sawFrequency = true;
            const auto expected = frequency->convertTo0to1 (10.0f * std::pow (10.0f, 3.30103f * 0.3f));
            EXPECT_NEAR (line.normalised, expected, 0.01f) << result.output;
        }
    }

    EXPECT_TRUE (sawIntensity && sawFrequency) << result.output;
}
