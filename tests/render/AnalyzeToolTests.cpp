// Runs `tolvane analyze` as a user would: generated files in, readings, exit codes,
// plots and messages out.

#include "RenderHarness.h"

#include "Analyze.h"
#include "WidthPlot.h"

#include "editor/toolkit/Palette.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <regex>
#include <thread>

namespace
{

using namespace tolvane::render::test;
using tolvane::render::WidthPlotLayout;

// Every generated file lasts four seconds at 48 kHz; length counts samples per channel.
constexpr double rate = 48000.0;
constexpr int length = 4 * 48000;

// Splits output into non-empty lines, so trailing newlines and blank separators don't count toward
// line totals.
juce::StringArray lines (const juce::String& text)
{
    auto result = juce::StringArray::fromLines (text.trimEnd());
    result.removeEmptyStrings();
    return result;
}

// Uniform noise in [-amplitude, amplitude); equal seeds give identical samples, which is how both
// channels of one file can carry the same noise.
std::vector<float> noise (int seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    std::vector<float> samples (static_cast<size_t> (length));

    for (auto& x : samples)
        x = amplitude * (random.nextFloat() * 2.0f - 1.0f);

    return samples;
}

// A sine over the whole length, peaking at plus or minus amplitude.
std::vector<float> sine (double hz, float amplitude)
{
    std::vector<float> samples (static_cast<size_t> (length));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * static_cast<double> (i) / rate));

    return samples;
}

// Adds b to a sample by sample; b must hold at least as many samples as a.
std::vector<float> operator+ (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];

    return a;
}

// Inverts polarity, used to put one tone in opposite phase on two channels.
std::vector<float> operator- (const std::vector<float>& a)
{
    auto result = a;

    for (auto& x : result)
        x = -x;

    return result;
}

/** Writes a 32-bit float WAV, one vector per channel, faded in and out over 50 ms (an
    abrupt start or end would spread over every band). */
void writeChannels (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    // The fade lasts 0.05 * 48000 = 2400 samples at each end of every channel.
    juce::AudioBuffer<float> audio (static_cast<int> (channels.size()), length);
    const auto fade = static_cast<int> (0.05 * rate);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        audio.copyFrom (static_cast<int> (c), 0, channels[c].data(), length);

        for (int i = 0; i < fade; ++i)
        {
            // Raised-cosine gain from 0 at i = 0 toward 1 at i = fade, e.g. i = 1200 gives 0.5;
            // the same gain is mirrored onto the last samples.
            const auto gain = static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade));
            audio.getWritePointer (static_cast<int> (c))[i] *= gain;
            audio.getWritePointer (static_cast<int> (c))[length - 1 - i] *= gain;
        }
    }

    writeAudio (file, audio, rate, 32);
}

// A parse failure is reported as a test failure that includes the line, and the var is returned
// anyway.
juce::var parseJson (const juce::String& line)
{
    juce::var result;
    const auto parsed = juce::JSON::parse (line, result);
    EXPECT_TRUE (parsed.wasOk()) << parsed.getErrorMessage() << "\n" << line;
    return result;
}

/** The mono-below reading of a JSON reading, in the words of the text report. */
juce::String monoBelowWords (const juce::var& reading)
{
    // Checked in this order: silent first, then mono in every band, then a missing monoBelowHz
    // meaning no band; otherwise the rounded frequency, e.g. 57.2 gives "57 Hz".
    if (static_cast<bool> (reading["silent"]))
        return "silent";

    if (static_cast<bool> (reading["monoInEveryBand"]))
        return "every band";

    if (reading["monoBelowHz"].isVoid())
        return "no band";

    return juce::String (juce::roundToInt (static_cast<double> (reading["monoBelowHz"]))) + " Hz";
}

//==============================================================================
struct Range
{
    double low, high; // a correlation expected within [low, high]; none when low > high
};

// low > high, so expectCorrelation requires the correlation to be absent.
constexpr Range none { 1.0, -1.0 };

// One file's expectations: the channels to write, extra tool arguments, correlation ranges and
// mono-below words before and after processing, the --max-side limit in dB and the expected exit
// code.
struct ReadingCase
{
    const char* name;
    std::function<std::vector<std::vector<float>>()> channels;
    std::vector<const char*> arguments;
    Range correlationBefore, correlationAfter;
    const char* monoBelowBefore;
    const char* monoBelowAfter;
    double maxSide;
    int exitCode;
};

// Names a case in test output by its name and extra arguments.
void PrintTo (const ReadingCase& c, std::ostream* os)
{
    *os << c.name;

    for (const auto* argument : c.arguments)
        *os << " " << argument;
}

class AnalyzeReadings : public testing::TestWithParam<ReadingCase>
{
};

// With none, the value must be void; otherwise it must be a double within [low, high] inclusive,
// and each failure shows the JSON text.
void expectCorrelation (const juce::var& value, Range expected, const char* which, const juce::String& json)
{
    if (expected.low > expected.high)
    {
        EXPECT_TRUE (value.isVoid()) << which << "\n" << json;
        return;
    }

    ASSERT_TRUE (value.isDouble()) << which << "\n" << json;
    EXPECT_GE (static_cast<double> (value), expected.low) << which << "\n" << json;
    EXPECT_LE (static_cast<double> (value), expected.high) << which << "\n" << json;
}

TEST_P (AnalyzeReadings, CorrelationMonoBelowAndMaxSide)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    writeChannels (folder.file ("in.wav"), c.channels());

    // The case's max-side limit is passed every time, alongside --json.
    juce::StringArray arguments { "analyze", "in.wav", "--json", "--max-side", juce::String (c.maxSide) };

    for (const auto* argument : c.arguments)
        arguments.add (argument);

    const auto result = runTool (arguments, folder.path());
    // One input file, so exactly one JSON line.
    ASSERT_EQ (lines (result.out).size(), 1) << result.out << result.err;
    const auto json = parseJson (result.out);

    expectCorrelation (json["before"]["correlation"], c.correlationBefore, "before", result.out);
    expectCorrelation (json["after"]["correlation"], c.correlationAfter, "after", result.out);
    EXPECT_EQ (monoBelowWords (json["before"]), c.monoBelowBefore) << result.out;
    EXPECT_EQ (monoBelowWords (json["after"]), c.monoBelowAfter) << result.out;

    EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
    // The max-side check passes exactly when the exit code is 0, so the cases expecting 3 are
    // those whose check fails.
    EXPECT_EQ (static_cast<bool> (json["maxSide"]["passed"]), c.exitCode == 0) << result.out;

    // A passing run prints nothing on stderr; a failing one prints a single line.
    if (c.exitCode == 0)
        EXPECT_EQ (result.err, "");
    else
        EXPECT_EQ (lines (result.err).size(), 1) << result.err;
}

// The same noise on both channels, so the correlation is about 1.
const auto dualMono = [] { const auto n = noise (1); return std::vector { n, n }; };
// Different seeds give unrelated channels, so the correlation is near 0.
const auto independent = [] { return std::vector { noise (1), noise (2) }; };

// 45 Hz in opposite polarity over noise common to both channels.
const auto wideBass = []
{
    // n + tone on the left and n - tone on the right: the tone is pure side signal, the noise pure
    // mid.
    const auto n = noise (3, 0.5f), tone = sine (45.0, 0.1f);
    return std::vector { n + tone, n + -tone };
};

// 5.1: the same noise on the five main channels, a tone of its own on the LFE (channel 4).
const auto surround = []
{
    // Vector index 3 is that LFE channel, carrying only a 40 Hz sine.
    const auto n = noise (4, 0.3f);
    return std::vector { n, n, n, sine (40.0, 0.5f), n, n };
};

// The last lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P (
    Files, AnalyzeReadings,
    testing::Values (
        ReadingCase { "MonoInStereo", dualMono, {}, { 0.999999, 1.0 }, { 0.999999, 1.0 }, "every band", "every band", 20.0, 0 },
        // Unrelated channels: wide everywhere; the render leaves them mono up to the 40 Hz
        // band (the crossover's slope reaches into the 80 Hz band).
        ReadingCase { "IndependentNoises", independent, {}, { -0.1, 0.1 }, { 0.9, 1.0 }, "no band", "57 Hz", 20.0, 0 },
        // At 60 Hz the 40 Hz band (up to 57 Hz) lies below the crossover but keeps side.
        ReadingCase { "IndependentNoisesAt60Hz", independent, { "--frequency", "60" }, { -0.1, 0.1 }, { 0.9, 1.0 }, "no band",
                      "28 Hz", 20.0, 3 },
        // The render keeps the crossover's high band, where 45 Hz is 28 dB down at 100 Hz
        // but 52 dB down at 200 Hz.
        ReadingCase { "WideBassOverNoise", wideBass, {}, { -1.0, -0.5 }, { 0.9, 1.0 }, "28 Hz", "28 Hz", 20.0, 3 },
        ReadingCase { "WideBassAt200Hz", wideBass, { "--frequency", "200" }, { -1.0, -0.5 }, { 0.99, 1.0 }, "28 Hz", "every band", 20.0, 0 },
        ReadingCase { "WideBassAtHalfIntensity", wideBass, { "--intensity", "50" }, { -1.0, -0.5 }, { -0.8, -0.2 }, "28 Hz", "28 Hz", 20.0, 3 },
        ReadingCase { "Surround51WithLfe", surround, {}, { 0.999999, 1.0 }, { 0.999999, 1.0 }, "every band", "every band", 20.0, 0 },
        // Counted as a main channel, the LFE (its own tone, none of the others' noise) makes
        // everything wide until the render blends it in.
        ReadingCase { "Surround51LfeCounted", surround, { "--lfe", "none" }, { -0.1, 0.1 }, { 0.95, 1.0 }, "no band", "57 Hz", 20.0, 0 },
        ReadingCase { "Silence", [] { return std::vector { std::vector<float> (length), std::vector<float> (length) }; }, {},
                      none, none, "silent", "silent", 20.0, 0 },
        ReadingCase { "OneChannel", [] { return std::vector<std::vector<float>> { noise (5) }; }, {}, none, none, "every band", "every band", 20.0, 0 }),
    [] (const testing::TestParamInfo<ReadingCase>& param) { return std::string (param.param.name); });

//==============================================================================
// The text report carries the same numbers as the JSON object, rounded; with several
// files a failed check names the file and the band, and the others still get reported.
TEST (Analyze, TextAgreesWithJsonAndAFailedCheckNamesFileAndBand)
{
    // At half intensity wide.wav fails --max-side 6 while mono.wav passes, so both runs exit 3 and
    // still report both files.
    ScratchFolder folder;
    writeChannels (folder.file ("wide.wav"), wideBass());
    writeChannels (folder.file ("mono.wav"), dualMono());
    const juce::StringArray common { "analyze", "wide.wav", "mono.wav", "--intensity", "50", "--max-side", "6" };

    // The same arguments twice, once with --json, so the two reports can be compared.
    auto jsonArguments = common;
    jsonArguments.add ("--json");
    const auto jsonRun = runTool (jsonArguments, folder.path());
    const auto textRun = runTool (common, folder.path());

    for (const auto* run : { &jsonRun, &textRun })
    {
        // The exit code and the single error line are the same with or without --json.
        EXPECT_EQ (run->exitCode, 3);
        ASSERT_EQ (lines (run->err).size(), 1) << run->err;
        EXPECT_TRUE (run->err.startsWith ("tolvane: wide.wav: ")) << run->err;
        EXPECT_TRUE (run->err.contains ("Hz band after processing")) << run->err;
    }

    const auto jsonLines = lines (jsonRun.out);
    ASSERT_EQ (jsonLines.size(), 2) << jsonRun.out;

    // Only the first file's block: the text before the first blank line.
    const auto text = lines (textRun.out.upToFirstOccurrenceOf ("\n\n", false, false));
    const auto json = parseJson (jsonLines[0]);
    EXPECT_EQ (text[0], "wide.wav");
    EXPECT_EQ (json["file"].toString(), "wide.wav");
    EXPECT_TRUE (textRun.out.contains ("\n\nmono.wav\n")) << "a blank line between the files' blocks";

    // Finds the row whose trimmed text starts with label and returns the values after the label; a
    // missing row adds a failure and returns an empty array.
    const auto cells = [&] (const juce::String& label)
    {
        for (const auto& line : text)
            if (line.trim().startsWith (label))
            {
                // Splitting on single spaces leaves empty tokens from column padding, removed
                // next.
                auto tokens = juce::StringArray::fromTokens (line.trim().substring (label.length()), " ", {});
                tokens.removeEmptyStrings();
                juce::StringArray values;

                // "< -120" is one value.
                for (int i = 0; i < tokens.size(); ++i)
                    values.add (tokens[i] == "<" || tokens[i] == ">" ? tokens[i] + " " + tokens[++i] : tokens[i]);

                return values;
            }

        ADD_FAILURE() << "no line " << label << " in\n" << textRun.out;
        return juce::StringArray();
    };

    // The text shows correlations to two decimals, so each must equal the JSON value formatted the
    // same way.
    const auto correlations = cells ("low-band correlation");
    ASSERT_EQ (correlations.size(), 2);
    EXPECT_EQ (correlations[0], juce::String (static_cast<double> (json["before"]["correlation"]), 2));
    EXPECT_EQ (correlations[1], juce::String (static_cast<double> (json["after"]["correlation"]), 2));

    // Each band's row is labelled by its rounded centre frequency; a centre of 62.5 would read "63
    // Hz".
    for (int b = 0; b < tolvane::render::numOctaveBands; ++b)
    {
        const auto& before = json["before"]["bands"][b];
        const auto& after = json["after"]["bands"][b];
        const auto values = cells (juce::String (juce::roundToInt (static_cast<double> (before["centreHz"]))) + " Hz");
        ASSERT_EQ (values.size(), 2) << b;

        for (const auto& [cell, reading] : { std::pair (values[0], before), std::pair (values[1], after) })
        {
            const auto value = static_cast<double> (reading["sideToMidDb"]);

            // A "<" cell means the reading is at or below -sideToMidLimitDb; other cells are
            // rounded to one decimal, so they may differ from the JSON by up to 0.05.
            if (cell.startsWith ("<"))
                EXPECT_LE (value, -tolvane::render::sideToMidLimitDb) << cell;
            else
                EXPECT_NEAR (cell.getDoubleValue(), value, 0.051) << cell;
        }
    }

    const auto monoBelow = cells ("mono below");
    // The mono below row holds the before and after words, separated by a space.
    EXPECT_EQ (monoBelow.joinIntoString (" "), monoBelowWords (json["before"]) + " " + monoBelowWords (json["after"]));

    // The band that failed in the first JSON line must be named both on stderr and in the text
    // report.
    const auto failedBand = juce::roundToInt (static_cast<double> (json["maxSide"]["bandHz"]));
    EXPECT_TRUE (jsonRun.err.contains (" in the " + juce::String (failedBand) + " Hz band ")) << jsonRun.err;
    EXPECT_TRUE (textRun.out.contains ("failed in the " + juce::String (failedBand) + " Hz band")) << textRun.out;
    // mono.wav's own check passed, even though the run as a whole exits 3.
    EXPECT_TRUE (static_cast<bool> (parseJson (jsonLines[1])["maxSide"]["passed"]));
}

//==============================================================================
// The plot is a 1200 x 600 PNG, and the crossover line lies where the frequency axis
// puts the crossover.
TEST (Analyze, PlotShowsTheCrossoverWhereTheAxisPutsIt)
{
    // The plot folder must exist beforehand; the plot is written into it under the input's name
    // with .png.
    ScratchFolder folder;
    folder.file ("plots").createDirectory();
    writeChannels (folder.file ("wide.wav"), wideBass());
    const auto yellow = brellis::Palette::yellow();

    // Two crossovers far apart, so a line that doesn't follow --frequency fails at one of them.
    for (const auto frequency : { 60.0f, 400.0f })
    {
        // --overwrite lets the second run replace the first run's plot.
        const auto result = runTool ({ "analyze", "wide.wav", "--plot", "plots", "--overwrite", "--frequency", juce::String (frequency) },
                                     folder.path());
        ASSERT_EQ (result.exitCode, 0) << result.err;
        EXPECT_TRUE (result.out.contains ("plot: plots/wide.png")) << result.out;

        const auto image = juce::ImageFileFormat::loadFrom (folder.file ("plots/wide.png"));
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), WidthPlotLayout::width);
        EXPECT_EQ (image.getHeight(), WidthPlotLayout::height);

        // The column where the axis puts the crossover, and a row 10 pixels above the bottom of
        // the plot area.
        const auto x = juce::roundToInt (WidthPlotLayout::xForFrequency (frequency));
        const auto y = juce::roundToInt (WidthPlotLayout::plotArea().getBottom() - 10.0f);
        // A loose colour match: red and green within 16 of the palette's yellow, blue within 48.
        const auto isYellow = [&] (int column)
        {
            const auto pixel = image.getPixelAt (column, y);
            return std::abs (pixel.getRed() - yellow.getRed()) < 16 && std::abs (pixel.getGreen() - yellow.getGreen()) < 16
                && std::abs (pixel.getBlue() - yellow.getBlue()) < 48;
        };

        // The line is two pixels wide, centred on the crossover's position.
        EXPECT_TRUE (isYellow (x - 1) || isYellow (x)) << frequency << " Hz at x " << x;

        // Columns 8 pixels either side must not match, so the line stays narrow.
        for (const auto away : { -8, 8 })
            EXPECT_FALSE (isYellow (x + away)) << frequency << " Hz, " << away << " px away";
    }

    // Only the plots folder and the input remain, and the folder holds exactly one file.
    EXPECT_EQ (folder.fileNames(), juce::StringArray ("plots", "wide.wav"));
    EXPECT_EQ (juce::File (folder.file ("plots")).getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
}

//==============================================================================
struct RefusalCase
{
    // A command line, its expected exit code and text the single error line must contain.
    const char* name;
    std::vector<const char*> arguments;
    int exitCode;
    const char* message;
};

// Prints the full command, e.g. "tolvane analyze nothing.wav".
void PrintTo (const RefusalCase& c, std::ostream* os)
{
    *os << "tolvane";

    for (const auto* argument : c.arguments)
        *os << " " << argument;
}

class AnalyzeRefusal : public testing::TestWithParam<RefusalCase>
{
};

// The renderer's one-line errors, and nothing written: no plot, no temporary file.
TEST_P (AnalyzeRefusal, PrintsOneLineAndWritesNothing)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    // Two short stereo inputs, a text file named .wav, a folder holding an earlier plot, an empty
    // folder and the damaged files; the listing taken afterwards detects any write.
    writeAudio (folder.file ("in.wav"), tones (2, 4800, rate, { 60.0 }, { 0.0, 1.0 }, 0.3f), rate, 24);
    writeAudio (folder.file ("in.flac"), tones (2, 4800, rate, { 60.0 }, { 0.0, 1.0 }, 0.3f), rate, 24);
    folder.file ("garbage.wav").replaceWithText ("this is not audio");
    folder.file ("plots").createDirectory();
    folder.file ("plots/in.png").replaceWithText ("an earlier plot");
    folder.file ("fresh").createDirectory();
    writeDamagedFiles (folder);
    const auto before = folder.fileNames();

    juce::StringArray arguments;

    for (const auto* argument : c.arguments)
        arguments.add (argument);

    // In the cases below, file and plot problems exit 1 and argument problems exit 2.
    const auto result = runTool (arguments, folder.path());
    EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ (result.out, "");
    ASSERT_EQ (lines (result.err).size(), 1) << result.err;
    EXPECT_TRUE (result.err.startsWith ("tolvane: ")) << result.err;
    EXPECT_TRUE (result.err.contains (c.message)) << result.err;

    // Nothing was added or removed, the earlier plot is unchanged, and fresh stays empty even when
    // a readable input came first.
    EXPECT_EQ (folder.fileNames(), before);
    EXPECT_EQ (folder.file ("plots/in.png").loadFileAsString(), "an earlier plot");
    EXPECT_EQ (folder.file ("fresh").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

// UnreadableInput and FlacWithFlippedBytes put a readable input first, so no plot may be written
// for it before the refusal.
INSTANTIATE_TEST_SUITE_P (
    Cases, AnalyzeRefusal,
    testing::Values (
        RefusalCase { "MissingInput", { "analyze", "nothing.wav" }, 1, "nothing.wav: no such file" },
        RefusalCase { "UnreadableInput", { "analyze", "in.wav", "garbage.wav", "--plot", "fresh" }, 1, "not a readable WAV" },
        RefusalCase { "WavShorterThanItsHeader", { "analyze", "short.wav", "--plot", "fresh" }, 1,
                      "damaged WAV file: its header claims 4.0 s (32000 samples) but it holds 1.0 s (8000)" },
        RefusalCase { "AiffFoundInTheWild", { "analyze", "damaged-header.aiff" }, 1, "damaged AIFF file: a sample size of 24856 bits" },
        RefusalCase { "FlacWithFlippedBytes", { "analyze", "in.wav", "flipped.flac", "--plot", "fresh" }, 1, "damaged FLAC file: " },
        RefusalCase { "ExistingPlot", { "analyze", "in.wav", "--plot", "plots" }, 1, "already exists (use --overwrite" },
        RefusalCase { "TwoInputsOnePlot", { "analyze", "in.wav", "in.flac", "--plot", "fresh" }, 1, "two inputs would be written" },
        RefusalCase { "PlotFolderMissing", { "analyze", "in.wav", "--plot", "missing" }, 1, "no such folder" },
        RefusalCase { "MaxSideOutOfRange", { "analyze", "in.wav", "--max-side", "-3" }, 2, "outside the range 0 to 120 dB" },
        RefusalCase { "LfeLeavesOneChannel", { "analyze", "in.wav", "--lfe", "2" }, 2, "two or more channels to remain as non-LFE" },
        RefusalCase { "RenderOnlyOption", { "analyze", "in.wav", "-o", "out.wav" }, 2, "unknown option '-o'" },
        RefusalCase { "NoInput", { "analyze", "--json" }, 2, "analyze needs at least one input file" }),
    [] (const testing::TestParamInfo<RefusalCase>& param) { return std::string (param.param.name); });

//==============================================================================
// A long analysis shows the render's progress bar on a terminal; a signal stops it with
// 128 + its number, one line, and no plot.
TEST (Analyze, ProgressOnATerminalAndSignalsLeaveNoPlot)
{
    ScratchFolder folder;
    folder.file ("plots").createDirectory();
    // A 120 s file analysed with --block 8; the test relies on this taking long enough both to
    // show the bar and to be signalled midway.
    writeAudio (folder.file ("long.wav"), tones (2, static_cast<int> (120 * rate), rate, { 50.0 }, { 0.0, 1.0 }, 0.3f), rate, 16);
    const juce::StringArray slowAnalysis { "analyze", "long.wav", "--plot", "plots", "--block", "8" };

    // The run passing true to runTool is the one expected to show the bar.
    const auto shown = runTool (slowAnalysis, folder.path(), true);
    ASSERT_EQ (shown.exitCode, 0) << shown.err;
    // The file name, a bar of # and -, a percentage, a speed with one decimal and a time left with
    // an optional " s".
    const std::regex bar (R"(long\.wav \[[#-]+\] +[0-9]+%  [0-9]+\.[0-9]x real time  [0-9.:]+( s)? left)");
    EXPECT_TRUE (std::regex_search (shown.err.toStdString(), bar)) << shown.err;
    EXPECT_TRUE (shown.err.endsWith ("\r\x1b[K")) << "the bar is cleared at the end";
    EXPECT_TRUE (folder.file ("plots/long.png").existsAsFile());
    // Removed so the signal runs can check that no plot appears.
    folder.file ("plots/long.png").deleteFile();

    for (const auto signal : { SIGINT, SIGTERM, SIGHUP })
    {
        // Started without waiting for it to finish; its pid is used to send the signal.
        RunningTool tool (slowAnalysis, folder.path());
        ASSERT_GT (tool.pid(), 0);
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;

        // Waits up to 30 seconds for the process to open the input, so the signal arrives during
        // the analysis rather than before it.
        while (! processHasOpen (tool.pid(), folder.file ("long.wav")) && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        ::kill (tool.pid(), signal);
        const auto result = tool.finish();

        // 128 plus the signal number, e.g. SIGINT (2) gives 130 and SIGTERM (15) gives 143.
        EXPECT_EQ (result.exitCode, 128 + signal) << result.err;
        EXPECT_EQ (lines (result.err).size(), 1) << result.err;
        EXPECT_TRUE (result.err.contains ("interrupted")) << result.err;
        EXPECT_EQ (result.out, "");
        // Neither the plot nor any temporary file is left in plots.
        EXPECT_EQ (folder.file ("plots").getNumberOfChildFiles (juce::File::findFiles, "*"), 0) << "no plot, no temporary file";
    }
}

} // namespace
