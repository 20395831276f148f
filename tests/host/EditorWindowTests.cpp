// The plug-in's editor in a real window: tolvane-host opens the built VST3's editor on a
// private Xvfb display and resizes it as a host would.

#include "HostHarness.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines macros that clash with its names.
#include "PrivateDisplay.h"

namespace
{

using tolvane::test::PrivateDisplay;

// Collects, in order, the trimmed size from each "editor-size: " line the host prints.
juce::StringArray sizesIn (const juce::String& output)
{
    juce::StringArray sizes;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("editor-size: "))
            sizes.add (line.fromFirstOccurrenceOf ("editor-size: ", false, false).trim());

    return sizes;
}

} // namespace

// The first size is the opening size. 500x300 and 2000x2000 come back clamped to 660x380 and
// 900x720, while 700x650 and 899x381 lie within those limits and are kept.
TEST (EditorWindow, TheVst3EditorOpensAt810By460AndResizesWithinItsLimits)
{
    // Skips rather than fails where no virtual display can be started.
    if (! PrivateDisplay::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";

    PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    // Each resize is applied in turn, and the host prints the resulting size after the editor
    // opens and after every resize.
    const auto result = tolvane::test::runHost ({ TOLVANE_VST3_PATH, "--editor",
                                                  "--editor-resize", "500", "300",
                                                  "--editor-resize", "2000", "2000",
                                                  "--editor-resize", "700", "650",
                                                  "--editor-resize", "899", "381",
                                                  "--editor-close" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_EQ (sizesIn (result.output), (juce::StringArray { "810x460", "660x380", "900x720", "700x650", "899x381" }))
        << result.output;
}

TEST (EditorWindow, TheUserManualIsInsideBothPluginBundles)
{
    // The bundles place the manual differently: under Contents/Resources in the VST3 bundle and at
    // the root of the LV2 bundle.
    for (const auto& page : { juce::File (TOLVANE_VST3_PATH).getChildFile ("Contents/Resources/manual/index.html"),
                              juce::File (TOLVANE_LV2_PATH).getChildFile ("manual/index.html") })
    {
        SCOPED_TRACE (page.getFullPathName());
        ASSERT_TRUE (page.existsAsFile());
        const auto html = page.loadFileAsString();
        // Each topic is checked on its own, so a failure names the missing one.
        for (auto* topic : { "Frequency", "Intensity", "Low Band Solo", "crossover handle", "LFE", "tolvane render" })
            EXPECT_TRUE (html.contains (topic)) << topic;
    }
}
