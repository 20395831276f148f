// The spectrum card of the built VST3's editor in a real window, as a user sees it:
// tolvane-host plays noise and then silence on a paced audio thread while the editor is
// open on a private Xvfb display; the pixels come from the X server, and the crossover
// handle is dragged with the real pointer.

#include "HostHarness.h"

#include <gtest/gtest.h>

#include "PrivateDisplay.h" // after the test framework: X11 defines names it uses
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace
{

/** tolvane-host running beside the test; its output is read line by line as it comes. */
class RunningHost
{
public:
    explicit RunningHost (const juce::StringArray& arguments)
    {
        juce::StringArray command { TOLVANE_HOST_PATH };
        command.addArray (arguments);
        started = process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    ~RunningHost()
    {
        if (process.isRunning())
            process.kill();
    }

    bool isStarted() const { return started; }
    bool isRunning() const { return process.isRunning(); }

    /** Reads up to and including the first line that starts with the prefix; the rest of
        that line, or nothing when the output ends first. */
    std::optional<juce::String> readUntilLineStartingWith (const juce::String& prefix)
    {
        for (;;)
        {
            juce::String line;
            char c = 0;

            while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
                line += c;

            output << line << "\n";

            if (line.startsWith (prefix))
                return line.fromFirstOccurrenceOf (prefix, false, false).trim();

            if (c != '\n')
                return std::nullopt; // the output ended
        }
    }

    /** The rest of the output, once the host has ended, and its exit code. */
    int finish()
    {
        output << process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        return static_cast<int> (process.getExitCode());
    }

    juce::String getOutput() const { return output; }

private:
    juce::ChildProcess process;
    bool started = false;
    juce::String output;
};

int runProgram (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command, 0))
        return -1;

    process.waitForProcessToFinish (-1);
    return static_cast<int> (process.getExitCode());
}

/** The whole screen as the X server shows it. */
juce::Image screenshot (const juce::File& file)
{
    file.deleteFile();

    if (runProgram ({ tolvane::test::findProgram ("import").value_or ("import"), "-window", "root", file.getFullPathName() }) != 0)
        return {};

    return juce::ImageFileFormat::loadFrom (file);
}

// The editor at its default size of 810 x 460: where its spectrum plot lies inside the
// window (the main screen's spectrum card less its padding, the level labels at the left
// and the frequency labels above).
const juce::Rectangle<int> plotInWindow { 78, 104, 546, 93 };

float relativeXOf (float frequency) { return std::log10 (frequency / 10.0f) / 3.30103f; }

/** Whether a pixel shows the curve's warm fill rather than the dark card or a gray grid line. */
bool isLit (juce::Colour c) { return c.getRed() > 90 && c.getRed() > c.getBlue() + 15; }

/** The share of the plot's columns right of the crossover shape (from 0.5 of the width)
    whose pixel low in the plot (at 0.85 of its height, about -99 dB) is lit by the curve's
    fill. */
float litShare (const juce::Image& image, juce::Rectangle<int> plot)
{
    if (! image.isValid())
        return -1.0f;

    const auto y = plot.getY() + juce::roundToInt (0.85f * static_cast<float> (plot.getHeight()));
    int lit = 0, columns = 0;

    for (auto x = plot.getX() + plot.getWidth() / 2; x < plot.getRight() - 2; ++x, ++columns)
        lit += isLit (image.getPixelAt (x, y)) ? 1 : 0;

    return static_cast<float> (lit) / static_cast<float> (juce::jmax (1, columns));
}

/** The columns that litShare counts as lit, with their colours, for a failure message. */
juce::String litColumns (const juce::Image& image, juce::Rectangle<int> plot)
{
    juce::String text;
    const auto y = plot.getY() + juce::roundToInt (0.85f * static_cast<float> (plot.getHeight()));

    for (auto x = plot.getX() + plot.getWidth() / 2; image.isValid() && x < plot.getRight() - 2; ++x)
        if (const auto c = image.getPixelAt (x, y); isLit (c))
            text << x << "," << y << ": " << c.toDisplayString (false) << "  ";

    return text;
}

/** Takes screenshots until one satisfies the condition, or the host has ended; returns
    the last. A display that never gets there is ended by the per-test timeout, not by a
    count of tries. */
juce::Image waitForScreen (const RunningHost& host, const juce::File& file, const std::function<bool (const juce::Image&)>& condition)
{
    juce::Image image;

    for (;;)
    {
        image = screenshot (file);

        if ((image.isValid() && condition (image)) || ! host.isRunning())
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    return image;
}

} // namespace

TEST (LiveSpectrum, NoiseDrawsTheCurveSilenceLetsItFallAndDraggingTheHandleSetsTheFrequency)
{
    if (! tolvane::test::findProgram ("Xvfb").has_value())
        GTEST_SKIP() << "Xvfb is not installed";

    ASSERT_TRUE (tolvane::test::findProgram ("import").has_value()) << "ImageMagick's import is needed beside Xvfb";
    ASSERT_TRUE (tolvane::test::findProgram ("xdotool").has_value()) << "xdotool is needed beside Xvfb";

    tolvane::test::PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());

    tolvane::test::TemporaryFolder folder;
    const auto silenceCue = folder.file ("silence"), doneCue = folder.file ("done");
    const auto shotFile = folder.file ("screen.png");

    // Audio runs (and the plug-in is prepared) before the editor opens, as in a host that
    // is playing when its user opens the plug-in.
    RunningHost host ({ TOLVANE_VST3_PATH,
                        "--play", "noise",
                        "--editor", "--editor-window-id",
                        "--wait-for-file", silenceCue.getFullPathName(),
                        "--play", "silence",
                        "--wait-for-file", doneCue.getFullPathName(),
                        "--play-stop", "--params", "--editor-close" });
    ASSERT_TRUE (host.isStarted());

    const auto windowId = host.readUntilLineStartingWith ("editor-window: ");
    ASSERT_TRUE (windowId.has_value()) << host.getOutput();

    const auto origin = display.screenPositionOf (static_cast<unsigned long> (windowId->getLargeIntValue()));
    const auto plot = plotInWindow + origin;

    // Noise: the curve fills the plot from well above -99 dB.
    const auto noise = waitForScreen (host, shotFile, [&] (const juce::Image& image) { return litShare (image, plot) > 0.95f; });
    EXPECT_GT (litShare (noise, plot), 0.95f) << host.getOutput();

    // The handle (a white dot) sits on the -40 dB line at 100 Hz.
    const juce::Point<int> handle { plot.getX() + juce::roundToInt (relativeXOf (100.0f) * static_cast<float> (plot.getWidth())),
                                    plot.getY() + juce::roundToInt (3.0f / 7.0f * static_cast<float> (plot.getHeight())) };
    ASSERT_GT (noise.getPixelAt (handle.x, handle.y).getBrightness(), 0.8f) << "no handle where the layout puts it";

    // Silence: the curve falls 60 dB per second to the bottom and is gone.
    silenceCue.create();
    const auto silence = waitForScreen (host, shotFile, [&] (const juce::Image& image) { return litShare (image, plot) == 0.0f; });
    EXPECT_EQ (litShare (silence, plot), 0.0f) << litColumns (silence, plot);

    // Drag the handle to the right; a drag across the plot's width moves it by the width.
    constexpr int dragPixels = 79;
    const auto target = handle.translated (dragPixels, 0);
    juce::StringArray drag { tolvane::test::findProgram ("xdotool").value_or ("xdotool"), "mousemove", juce::String (handle.x), juce::String (handle.y),
                             "sleep", "0.2", "mousedown", "1", "sleep", "0.2" };

    for (int step = 1; step <= 8; ++step)
        drag.addArray ({ "mousemove", juce::String (handle.x + dragPixels * step / 8), juce::String (handle.y), "sleep", "0.05" });

    drag.addArray ({ "sleep", "0.2", "mouseup", "1" });
    ASSERT_EQ (runProgram (drag), 0);

    // The handle follows; then the host reports the parameter as it sees it.
    const auto moved = waitForScreen (host, shotFile, [&] (const juce::Image& image) { return image.getPixelAt (target.x, target.y).getBrightness() > 0.8f; });
    EXPECT_GT (moved.getPixelAt (target.x, target.y).getBrightness(), 0.8f);

    doneCue.create();
    ASSERT_EQ (host.finish(), 0) << host.getOutput();

    const auto parameters = tolvane::test::parseParameters (host.getOutput());
    const auto frequency = std::find_if (parameters.begin(), parameters.end(), [] (const auto& p) { return p.name == "Frequency"; });
    ASSERT_NE (frequency, parameters.end()) << host.getOutput();

    const auto expected = 10.0f * std::pow (10.0f, 3.30103f * (relativeXOf (100.0f) + dragPixels / static_cast<float> (plot.getWidth())));
    EXPECT_NEAR (frequency->text.getFloatValue(), expected, 0.04f * expected) << host.getOutput();
}
