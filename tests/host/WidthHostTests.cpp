// The width readings of the built VST3's editor in a real window: tolvane-host plays a
// wide low end well below the crossover on a paced audio thread while the editor is open
// on a private Xvfb display, and prints the readings of the editor's own model each time
// they change.

#include "HostHarness.h"

#include <gtest/gtest.h>

#include "PrivateDisplay.h" // after the test framework: X11 defines names it uses

#include <optional>

namespace
{

struct Readings
{
    std::optional<float> input, output;
};

/** "in -0.60 out +1.00", with "--" for a missing reading. */
Readings parseReadings (const juce::String& text)
{
    const auto value = [&] (const juce::String& key) -> std::optional<float>
    {
        const auto token = text.fromFirstOccurrenceOf (key + " ", false, false).upToFirstOccurrenceOf (" ", false, false);
        return token.isEmpty() || token == "--" ? std::nullopt : std::optional<float> (token.getFloatValue());
    };

    return { value ("in"), value ("out") };
}

} // namespace

TEST (WidthHost, TheEditorReadsAWideLowEndInAndMonoOut)
{
    if (! tolvane::test::findProgram ("Xvfb").has_value())
        GTEST_SKIP() << "Xvfb is not installed";

    tolvane::test::PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    tolvane::test::TemporaryFolder folder;
    const auto doneCue = folder.file ("done");

    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { TOLVANE_HOST_PATH, TOLVANE_VST3_PATH,
                                                 "--set", "Frequency=150", "--set", "Intensity=100",
                                                 "--play", "wide",
                                                 "--editor", "--editor-width-watch", doneCue.getFullPathName(),
                                                 "--play-stop", "--editor-close" },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // The readings arrive once the averages have filled; the test waits for them (the
    // per-test timeout ends a host that never gets there).
    juce::String output, line;
    Readings last;
    bool reached = false;

    for (char c = 0; ! reached && host.readProcessOutput (&c, 1) == 1;)
    {
        if (c != '\n')
        {
            line += c;
            continue;
        }

        output << line << "\n";

        if (line.startsWith ("editor-width: "))
        {
            last = parseReadings (line.fromFirstOccurrenceOf ("editor-width: ", false, false));
            reached = last.input.has_value() && last.output.has_value() && *last.input < 0.0f && *last.output > 0.99f;
        }

        line.clear();
    }

    doneCue.create();
    output << host.readAllProcessOutput();
    host.waitForProcessToFinish (-1);

    EXPECT_TRUE (reached) << output;
    EXPECT_EQ (host.getExitCode(), 0u) << output;
}
