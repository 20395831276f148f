// Runs the built tolvane program as a user would and checks exit codes, messages and
// the files it writes or leaves alone.

#include "RenderHarness.h"

#include "core/PluginProcessor.h"
#include "core/Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <numeric>
#include <regex>
#include <thread>

namespace
{

using namespace tolvane::render::test;

juce::StringArray lines (const juce::String& text)
{
    // trimEnd drops the final newline, so "a\n" counts as one line. Blank lines are dropped as
    // well.
    auto result = juce::StringArray::fromLines (text.trimEnd());
    result.removeEmptyStrings();
    return result;
}

double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int count)
{
    return audio.getRMSLevel (channel, start, count);
}

/** Test case names for the tables below: each case carries its own. */
template <typename Case>
std::string caseName (const testing::TestParamInfo<Case>& param)
{
    // gtest needs case names made of letters, digits and underscores, so each table entry carries
    // a name of that form.
    return param.param.name;
}

//==============================================================================
struct ShapeCase
{
    const char* name;
    const char* input;
    // 32 bits gives a float WAV input, because writeAudio writes float only for WAV.
    int inputBits;
    const char* output;
    int channels;
    double sampleRate;
    // Samples per channel. 0 writes an empty file.
    int length;
    // Expected bit depth of the output, which can differ from the input: float written to AIFF
    // becomes 24-bit integer, and 8-bit AIFF becomes 16-bit FLAC.
    int expectedBits;
    bool expectedFloat;
    // Appended after "-o OUTPUT".
    std::vector<const char*> extraArguments;
};

void PrintTo (const ShapeCase& c, std::ostream* os)
{
    *os << c.input << " (" << c.channels << " ch, " << c.inputBits << " bit, " << c.sampleRate << " Hz) -> " << c.output;

    for (const auto* extra : c.extraArguments)
        *os << " " << extra;
}

class OutputShape : public testing::TestWithParam<ShapeCase>
{
};

TEST_P (OutputShape, KeepsRateChannelsLengthAndBitDepth)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    // Three frequencies so that neighbouring channels differ. In an 8-channel file, channel 3
    // repeats 220 Hz with phase 1.
    writeAudio (folder.file (c.input), tones (c.channels, c.length, c.sampleRate, { 220.0, 330.0, 40.0 }, { 0.0, 1.0 }, 0.4f),
                c.sampleRate, c.inputBits);

    juce::StringArray arguments { "render", c.input, "-o", c.output };

    for (const auto* extra : c.extraArguments)
        arguments.add (extra);

    const auto result = runTool (arguments, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    // Standard error is a file here, not a terminal, so no progress bar is drawn.
    EXPECT_EQ (result.err, "") << "nothing but the summary when stderr is not a terminal";
    ASSERT_EQ (lines (result.out).size(), 1) << result.out;
    EXPECT_TRUE (result.out.startsWith (juce::String (c.input) + " -> " + c.output + ": ")) << result.out;

    const auto written = readAudio (folder.file (c.output));
    EXPECT_EQ (written.audio.getNumChannels(), c.channels);
    EXPECT_EQ (written.audio.getNumSamples(), c.length);
    EXPECT_EQ (written.sampleRate, c.sampleRate);
    EXPECT_EQ (written.bitsPerSample, c.expectedBits);
    EXPECT_EQ (written.isFloat, c.expectedFloat);
    // fileNames includes dot files, so a leftover temporary file would show up here. The expected
    // pair is already sorted, because "in" sorts before "out".
    EXPECT_EQ (folder.fileNames(), juce::StringArray (c.input, c.output)) << "no temporary file is left";
}

// The block cases divide evenly: 9000 samples in blocks of 1000 make exactly 9, and 777 in blocks
// of 7 make exactly 111. EmptyFile covers zero samples.
INSTANTIATE_TEST_SUITE_P (
    Formats, OutputShape,
    testing::Values (
        ShapeCase { "Wav16Stereo", "in.wav", 16, "out.wav", 2, 44100.0, 12345, 16, false, {} },
        ShapeCase { "Wav24ToFlac", "in.wav", 24, "out.flac", 2, 48000.0, 9000, 24, false, { "--block", "1000" } },
        ShapeCase { "FloatWavStaysFloat51", "in.wav", 32, "out.wav", 6, 48000.0, 4800, 32, true, {} },
        ShapeCase { "FloatToAiffIs24BitMono", "in.wav", 32, "out.aiff", 1, 96000.0, 5000, 24, false, {} },
        ShapeCase { "Flac16ToAif71", "in.flac", 16, "out.aif", 8, 44100.0, 3000, 16, false, {} },
        ShapeCase { "Aiff8ToFlacWidensTo16LCR", "in.aiff", 8, "out.flac", 3, 22050.0, 2000, 16, false, {} },
        ShapeCase { "Wav24Immersive714", "in.wav", 24, "out.wav", 12, 48000.0, 3000, 24, false, {} },
        ShapeCase { "FourChannelsAsDiscrete", "in.wav", 16, "out.wav", 4, 48000.0, 3000, 16, false, {} },
        ShapeCase { "StereoAsDiscreteWithTinyBlocks", "in.wav", 16, "out.wav", 2, 48000.0, 777, 16, false,
                    { "--layout", "discrete", "--block", "7" } },
        ShapeCase { "EmptyFile", "in.wav", 24, "out.wav", 2, 48000.0, 0, 24, false, {} },
        ShapeCase { "UpperCaseExtensions", "in.WAV", 16, "out.FLAC", 2, 48000.0, 3000, 16, false, {} }),
    caseName<ShapeCase>);

//==============================================================================
// The processor builds its signal path when it is prepared, so the file's first sample
// is already processed at full level: no fade and no silence at the start.
TEST (Render, ProcessesTheFileFromItsFirstSampleAtFullLevel)
{
    // Wide noise with the defaults: the float output equals, sample for sample, what the
    // plug-in's processor gives when it is prepared and fed the same blocks at once.
    ScratchFolder folder;
    constexpr double rate = 48000.0;
    constexpr int block = 64, length = 24000;
    juce::AudioBuffer<float> input (2, length);
    // A fixed seed makes the noise identical on every run.
    juce::Random random (4);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            input.setSample (channel, i, random.nextFloat() - 0.5f);
    // A 32-bit float WAV, so nothing is quantised and a sample-exact comparison is possible.
    writeAudio (folder.file ("in.wav"), input, rate, 32);

    // Block 64 matches the block size the reference processor is prepared with below.
    const auto result = runTool ({ "render", "in.wav", "-o", "out.wav", "--block", "64" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto output = readAudio (folder.file ("out.wav")).audio;
    ASSERT_EQ (output.getNumSamples(), length);

    brellis::AudioPluginAudioProcessor processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, block);
    juce::MidiBuffer midi;
    auto expected = input;

    // 24000 / 64 gives 375 whole blocks. jmin would shorten a final partial block if the length
    // changed.
    for (int start = 0; start < length; start += block)
    {
        // The view aliases the memory of expected from sample start onward, so processing it
        // rewrites expected in place.
        juce::AudioBuffer<float> view (expected.getArrayOfWritePointers(), 2, start, juce::jmin (block, length - start));
        processor.processBlock (view, midi);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << " sample " << i;
}

//==============================================================================
TEST (Render, DemoFileAndSummaryLine)
{
    ScratchFolder folder;
    const auto demo = runTool ({ "demo", "demo.wav" }, folder.path());
    ASSERT_EQ (demo.exitCode, 0) << demo.err;

    const auto demoAudio = readAudio (folder.file ("demo.wav"));
    ASSERT_EQ (demoAudio.audio.getNumChannels(), 2);
    EXPECT_EQ (demoAudio.sampleRate, 48000.0);
    // Ten seconds at 48 kHz.
    EXPECT_EQ (demoAudio.audio.getNumSamples(), 480000);

    const auto result = runTool ({ "render", "demo.wav", "-o", "out.flac", "--frequency", "120" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.err, "");

    // The whole output must match: names, a duration with one decimal, rate, channels, speed, and
    // the side change with an optional minus sign, ending in a single newline.
    const std::regex summary (
        R"(demo\.wav -> out\.flac: 10\.0 s, 48000 Hz, 2 ch, [0-9]+\.[0-9]x real time, side below 120\.0 Hz fell -?[0-9]+\.[0-9] dB\n)");
    EXPECT_TRUE (std::regex_match (result.out.toStdString(), summary)) << result.out;
}

struct SideCase
{
    const char* name;
    // Phases are in radians. Equal phases make identical channels with no side signal.
    std::vector<double> phases; // left, right
    std::vector<const char*> arguments;
    const char* expected;       // a fragment of the summary
};

void PrintTo (const SideCase& c, std::ostream* os)
{
    *os << "phases " << c.phases[0] << " and " << c.phases[1];

    for (const auto* argument : c.arguments)
        *os << " " << argument;
}

class SideSummary : public testing::TestWithParam<SideCase>
{
};

TEST_P (SideSummary, ReportsTheSideSignalBelowTheCrossover)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    // One second of 45 Hz, below both crossovers tried here (100 and 250 Hz). Different phases per
    // channel give a side signal.
    writeAudio (folder.file ("in.wav"), tones (2, 48000, 48000.0, { 45.0 }, c.phases, 0.4f), 48000.0, 32);

    juce::StringArray arguments { "render", "in.wav", "-o", "out.wav" };

    for (const auto* argument : c.arguments)
        arguments.add (argument);

    const auto result = runTool (arguments, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (result.out.contains (c.expected)) << result.out;
}

// The third case uses the "--option=value" form, while the others pass the value as a separate
// argument.
INSTANTIATE_TEST_SUITE_P (
    Cases, SideSummary,
    testing::Values (
        // Intensity 0 keeps the width: the crossover's bands sum to an all-pass.
        SideCase { "IntensityZeroKeepsTheSide", { 0.0, 2.0 }, { "--intensity", "0" }, "side below 100.0 Hz fell 0.0 dB" },
        SideCase { "MonoContentHasNoSide", { 0.0, 0.0 }, {}, "no side signal below 100.0 Hz" },
        SideCase { "FrequencyNamesTheBand", { 0.0, 2.0 }, { "--frequency=250", "--intensity=0" }, "side below 250.0 Hz fell" }),
    caseName<SideCase>);

// The effect itself: the wide low end of the demo goes mono, the top stays wide.
TEST (Render, MakesTheLowEndOfTheDemoMono)
{
    ScratchFolder folder;
    // A three-second demo keeps the renders short.
    ASSERT_EQ (runTool ({ "demo", "demo.wav", "--seconds", "3" }, folder.path()).exitCode, 0);
    const auto result = runTool ({ "render", "demo.wav", "-o", "out.wav" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;

    const std::regex fell (R"(fell (-?[0-9.]+) dB)");
    std::smatch match;
    const auto text = result.out.toStdString();
    ASSERT_TRUE (std::regex_search (text, match, fell)) << result.out;
    // The side below the crossover must fall by more than 20 dB.
    EXPECT_GT (std::stod (match[1]), 20.0) << result.out;

    // The low band alone, fully mono, has no side signal left at all.
    const auto solo = runTool ({ "render", "demo.wav", "-o", "solo.wav", "--solo" }, folder.path());
    ASSERT_EQ (solo.exitCode, 0) << solo.err;
    // --solo writes only the low band, which is fully mono.
    EXPECT_TRUE (solo.out.contains ("side below 100.0 Hz fell over 120 dB")) << solo.out;

    // Above the crossover the channels still differ as much as before.
    const auto in = readAudio (folder.file ("demo.wav")).audio;
    const auto out = readAudio (folder.file ("out.wav")).audio;
    juce::AudioBuffer<float> sideIn (1, in.getNumSamples()), sideOut (1, out.getNumSamples());
    sideIn.copyFrom (0, 0, in, 0, 0, in.getNumSamples());
    // The side signal is left minus right, built the same way for input and output.
    sideIn.addFrom (0, 0, in, 1, 0, in.getNumSamples(), -1.0f);
    sideOut.copyFrom (0, 0, out, 0, 0, out.getNumSamples());
    sideOut.addFrom (0, 0, out, 1, 0, out.getNumSamples(), -1.0f);
    juce::IIRFilter highIn, highOut;
    // A 1 kHz high-pass keeps only side content far above the default 100 Hz crossover.
    highIn.setCoefficients (juce::IIRCoefficients::makeHighPass (48000.0, 1000.0));
    highOut.setCoefficients (juce::IIRCoefficients::makeHighPass (48000.0, 1000.0));
    highIn.processSamples (sideIn.getWritePointer (0), sideIn.getNumSamples());
    highOut.processSamples (sideOut.getWritePointer (0), sideOut.getNumSamples());
    // The first 4800 samples (0.1 s at 48 kHz) are skipped while the filters settle, then two
    // seconds are compared. The output must be within 5 % of the input.
    EXPECT_NEAR (sideOut.getRMSLevel (0, 4800, 96000), sideIn.getRMSLevel (0, 4800, 96000),
                 0.05 * sideIn.getRMSLevel (0, 4800, 96000));
}

// A crossover at or above half the sample rate: the splitter cannot place it there, but
// the output must still be the music, not silence, a constant or invalid numbers.
TEST (Render, CrossoverAboveHalfTheSampleRateStillPassesTheAudio)
{
    ScratchFolder folder;
    // Half of 1500 Hz is 750 Hz, so a crossover of 1000 Hz is allowed by the range check but lies
    // above it.
    constexpr double rate = 1500.0;
    const auto input = tones (2, 3000, rate, { 110.0, 170.0 }, { 0.0, 1.0 }, 0.4f);
    writeAudio (folder.file ("in.wav"), input, rate, 32);

    const auto result = runTool ({ "render", "in.wav", "-o", "out.wav", "--frequency", "1000" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto output = readAudio (folder.file ("out.wav")).audio;
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = output.getReadPointer (channel);
        // Checked first: NaN or infinity would make the level comparison below meaningless.
        ASSERT_TRUE (std::all_of (samples, samples + output.getNumSamples(), [] (float x) { return std::isfinite (x); }))
            << "channel " << channel;

        // What is left after taking the mean away (the DC) carries the tones.
        const auto second = output.getNumSamples() / 2;
        const auto mean = std::accumulate (samples + second, samples + output.getNumSamples(), 0.0) / (output.getNumSamples() - second);
        double varying = 0.0;

        for (int i = second; i < output.getNumSamples(); ++i)
            varying += (samples[i] - mean) * (samples[i] - mean);

        // The standard deviation about the mean must reach half the input's RMS over the same
        // samples. Silence or a constant would give about zero.
        EXPECT_GT (std::sqrt (varying / (output.getNumSamples() - second)), 0.5 * rms (input, channel, second, output.getNumSamples() - second))
            << "channel " << channel;
    }
}

//==============================================================================
TEST (Render, BatchIntoAFolderAndOverwrite)
{
    ScratchFolder folder;
    // --out-dir needs an existing folder. Outputs keep their input names inside it.
    folder.file ("out").createDirectory();
    writeAudio (folder.file ("a.wav"), tones (2, 3000, 48000.0, { 100.0 }, { 0.0, 1.0 }, 0.3f), 48000.0, 24);
    writeAudio (folder.file ("b.flac"), tones (6, 2000, 44100.0, { 100.0 }, { 0.0, 1.0 }, 0.3f), 44100.0, 16);

    // --quiet still prints one summary line per input.
    const auto first = runTool ({ "render", "a.wav", "b.flac", "--out-dir", "out", "--quiet" }, folder.path());
    ASSERT_EQ (first.exitCode, 0) << first.err;
    EXPECT_EQ (lines (first.out).size(), 2) << first.out;
    EXPECT_EQ (readAudio (folder.file ("out/a.wav")).audio.getNumSamples(), 3000);
    EXPECT_EQ (readAudio (folder.file ("out/b.flac")).audio.getNumChannels(), 6);

    // A second run refuses to replace them, and replaces them with --overwrite.
    folder.file ("out/a.wav").replaceWithText ("keep me");
    const auto refused = runTool ({ "render", "a.wav", "--out-dir", "out" }, folder.path());
    // Refusing because an output exists is exit code 1, and the output stays untouched.
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_EQ (folder.file ("out/a.wav").loadFileAsString(), "keep me");

    const auto replaced = runTool ({ "render", "a.wav", "--out-dir", "out", "--overwrite" }, folder.path());
    ASSERT_EQ (replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ (readAudio (folder.file ("out/a.wav")).audio.getNumSamples(), 3000);
}

//==============================================================================
struct ErrorCase
{
    const char* name;
    std::vector<const char*> arguments;
    int exitCode;
    const char* message; // a fragment of the one-line error
};

void PrintTo (const ErrorCase& c, std::ostream* os)
{
    *os << "tolvane";

    for (const auto* argument : c.arguments)
        *os << " " << argument;
}

class RefusedCommand : public testing::TestWithParam<ErrorCase>
{
};

// Each refused command prints one line, exits non-zero, and leaves the folder exactly as
// it was: inputs, existing outputs and no temporary files.
TEST_P (RefusedCommand, PrintsOneLineAndChangesNothing)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    // Every case sees the same folder: good inputs, a 12-channel file, an existing output,
    // non-audio files, a folder named like audio, a plain file, an empty outdir, a second in.wav
    // in sub, and the damaged files.
    writeAudio (folder.file ("in.wav"), tones (2, 4800, 48000.0, { 60.0 }, { 0.0, 1.0 }, 0.3f), 48000.0, 24);
    writeAudio (folder.file ("twelve.wav"), tones (12, 4800, 48000.0, { 60.0 }, { 0.0, 1.0 }, 0.3f), 48000.0, 24);
    folder.file ("existing.wav").replaceWithText ("an earlier output");
    folder.file ("garbage.wav").replaceWithText ("this is not audio");
    folder.file ("song.mp3").replaceWithText ("ID3 not really");
    folder.file ("folder.wav").createDirectory();
    folder.file ("plain-file").replaceWithText ("x");
    folder.file ("outdir").createDirectory();
    folder.file ("sub").createDirectory();
    writeAudio (folder.file ("sub").getChildFile ("in.wav"), tones (2, 4800, 48000.0, { 80.0 }, { 0.0, 1.0 }, 0.3f), 48000.0, 24);
    writeDamagedFiles (folder);

    // The listing includes dot files, so a temporary file left behind would make it differ.
    const auto before = folder.fileNames();
    const auto inputBytes = folder.file ("in.wav").getSize();

    juce::StringArray arguments;

    for (const auto* argument : c.arguments)
        arguments.add (argument);

    const auto result = runTool (arguments, folder.path());
    EXPECT_EQ (result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ (result.out, "");
    // Exactly one line of error, with the program's prefix and nothing on standard output.
    ASSERT_EQ (lines (result.err).size(), 1) << result.err;
    EXPECT_TRUE (result.err.startsWith ("tolvane: ")) << result.err;
    EXPECT_TRUE (result.err.contains (c.message)) << result.err;

    EXPECT_EQ (folder.fileNames(), before);
    // The size check catches an input that was written over.
    EXPECT_EQ (folder.file ("in.wav").getSize(), inputBytes);
    EXPECT_EQ (folder.file ("existing.wav").loadFileAsString(), "an earlier output");
    EXPECT_EQ (folder.file ("outdir").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
        << "nothing is left in the output folder";
}

// In this table, exit code 2 goes with argument errors, including arguments that do not fit the
// input's channel count. Exit code 1 goes with problems in the file system or in file contents.
// The numbers in the damaged-file messages follow from writeDamagedFiles: 4 s at 8 kHz is 32000
// samples, one second left is 8000, and the FLAC holds one second at 48 kHz.
INSTANTIATE_TEST_SUITE_P (
    Cases, RefusedCommand,
    testing::Values (
        ErrorCase { "MissingInput", { "render", "nothing.wav", "-o", "out.wav" }, 1, "no such file" },
        ErrorCase { "UnknownMethod", { "render", "in.wav", "-o", "out.wav", "--method", "cubic" }, 2, "unknown method 'cubic'" },
        ErrorCase { "InputIsAFolder", { "render", "folder.wav", "-o", "out.wav" }, 1, "is a folder" },
        ErrorCase { "UnreadableInput", { "render", "garbage.wav", "-o", "out.wav" }, 1, "not a readable WAV" },
        ErrorCase { "UnsupportedInputFormat", { "render", "song.mp3", "-o", "out.wav" }, 1, "unsupported format '.mp3'" },
        ErrorCase { "OneBadInputOfSeveral", { "render", "in.wav", "garbage.wav", "--out-dir", "outdir" }, 1, "not a readable" },
        ErrorCase { "OutputIsTheInput", { "render", "in.wav", "-o", "in.wav", "--overwrite" }, 1, "would replace an input" },
        ErrorCase { "OutDirIsTheInputFolder", { "render", "in.wav", "--out-dir", "." }, 1, "would replace an input" },
        ErrorCase { "OutputWithoutAudioExtension", { "render", "in.wav", "-o", "out.mp3" }, 2, "needs a .wav, .aif, .aiff or .flac" },
        ErrorCase { "OutputWithNoExtension", { "render", "in.wav", "-o", "out" }, 2, "needs a .wav" },
        ErrorCase { "OutputFolderMissing", { "render", "in.wav", "-o", "missing/out.wav" }, 1, "does not exist" },
        ErrorCase { "OutputUnderAFile", { "render", "in.wav", "-o", "plain-file/out.wav" }, 1, "cannot write here" },
        ErrorCase { "OutDirMissing", { "render", "in.wav", "--out-dir", "missing" }, 1, "no such folder" },
        ErrorCase { "OutputFolderNotWritable", { "render", "in.wav", "-o", "/proc/out.wav" }, 1, "cannot write to the folder /proc" },
        ErrorCase { "ExistingOutput", { "render", "in.wav", "-o", "existing.wav" }, 1, "already exists (use --overwrite" },
        ErrorCase { "TwoInputsOneOutput", { "render", "in.wav", "twelve.wav", "-o", "out.wav" }, 2, "-o takes one input" },
        ErrorCase { "TwoInputsOfOneNameIntoOneFolder", { "render", "in.wav", "sub/in.wav", "--out-dir", "outdir" }, 1,
                    "two inputs would be written to this one output" },
        ErrorCase { "OutputGivenTwice", { "render", "in.wav", "-o", "a.wav", "-o", "b.wav" }, 2, "-o is given twice" },
        ErrorCase { "OutDirGivenTwice", { "render", "in.wav", "--out-dir", "outdir", "--out-dir", "sub" }, 2, "--out-dir is given twice" },
        ErrorCase { "OutputIsAFolder", { "render", "in.wav", "-o", "folder.wav", "--overwrite" }, 1, "is a folder" },
        ErrorCase { "NoDestination", { "render", "in.wav" }, 2, "either -o OUTPUT or --out-dir DIR" },
        ErrorCase { "NoInput", { "render", "-o", "out.wav" }, 2, "at least one input" },
        ErrorCase { "FrequencyTooLow", { "render", "in.wav", "-o", "out.wav", "--frequency", "9.9" }, 2, "outside the range 10 to 1000 Hz" },
        ErrorCase { "FrequencyTooHigh", { "render", "in.wav", "-o", "out.wav", "--frequency=1000.5" }, 2, "outside the range 10 to 1000 Hz" },
        ErrorCase { "FrequencyNotANumber", { "render", "in.wav", "-o", "out.wav", "--frequency", "100Hz" }, 2, "needs a number" },
        ErrorCase { "IntensityNegative", { "render", "in.wav", "-o", "out.wav", "--intensity", "-1" }, 2, "outside the range 0 to 100 %" },
        ErrorCase { "IntensityAbove100", { "render", "in.wav", "-o", "out.wav", "--intensity", "100.01" }, 2, "outside the range 0 to 100 %" },
        ErrorCase { "MissingValue", { "render", "in.wav", "-o", "out.wav", "--intensity" }, 2, "--intensity needs a value" },
        ErrorCase { "LfeLeavesOneChannel", { "render", "in.wav", "-o", "out.wav", "--lfe", "2" }, 2, "two or more channels to remain as non-LFE" },
        ErrorCase { "LfeBeyondTheChannels", { "render", "twelve.wav", "-o", "out.wav", "--lfe", "4,13" }, 2, "has only 12 channels" },
        ErrorCase { "LfeNotANumber", { "render", "in.wav", "-o", "out.wav", "--lfe", "left" }, 2, "--lfe needs a number" },
        ErrorCase { "LfeNoneBesideANumber", { "render", "in.wav", "-o", "out.wav", "--lfe", "none,2" }, 2, "--lfe needs a number" },
        ErrorCase { "LayoutOfOtherSize", { "render", "in.wav", "-o", "out.wav", "--layout", "5.1" }, 2, "has 6 channels but" },
        ErrorCase { "UnknownLayout", { "render", "in.wav", "-o", "out.wav", "--layout", "octagon" }, 2, "unknown layout 'octagon'" },
        ErrorCase { "BlockZero", { "render", "in.wav", "-o", "out.wav", "--block", "0" }, 2, "--block needs a whole number" },
        ErrorCase { "UnknownOption", { "render", "in.wav", "-o", "out.wav", "--wide" }, 2, "unknown option '--wide'" },
        ErrorCase { "UnknownCommand", { "mix", "in.wav" }, 2, "unknown command 'mix'" },
        ErrorCase { "FlacCannotHoldTwelveChannels", { "render", "twelve.wav", "-o", "out.flac" }, 1, "cannot hold 12 channels" },
        ErrorCase { "DemoOverExistingFile", { "demo", "existing.wav" }, 1, "already exists" },
        // Damaged inputs: refused before anything is rendered, never padded with silence.
        ErrorCase { "WavShorterThanItsHeader", { "render", "short.wav", "-o", "out.wav" }, 1,
                    "damaged WAV file: its header claims 4.0 s (32000 samples) but it holds 1.0 s (8000)" },
        ErrorCase { "WavHeaderCutShort", { "render", "cut-header.wav", "-o", "out.wav" }, 1, "damaged WAV file: " },
        ErrorCase { "WavSampleSizeFlipped", { "render", "bits.wav", "-o", "out.wav" }, 1, "damaged WAV file: a sample size of 4112 bits" },
        ErrorCase { "WavChannelCountFlipped", { "render", "channels.wav", "-o", "out.wav" }, 1, "damaged WAV file: 258 channels" },
        ErrorCase { "WavDataSizeNotWholeFrames", { "render", "data-size.wav", "-o", "out.wav" }, 1, "not a whole number of 4-byte frames" },
        ErrorCase { "WavFormatChunkSizeFlipped", { "render", "fmt-size.wav", "-o", "out.wav" }, 1,
                    "the format chunk runs past the end of the file" },
        ErrorCase { "AiffSampleSizeOf24856Bits", { "render", "damaged-header.aiff", "-o", "out.wav" }, 1,
                    "damaged AIFF file: a sample size of 24856 bits" },
        ErrorCase { "AiffShorterThanItsHeader", { "render", "short.aiff", "-o", "out.aiff" }, 1,
                    "damaged AIFF file: its header claims 4.0 s (32000 samples) but it holds 1.0 s (8000)" },
        ErrorCase { "AiffSampleRateFlipped", { "render", "rate.aiff", "-o", "out.aiff" }, 1, "damaged AIFF file: a sample rate of" },
        ErrorCase { "FlacCutInHalf", { "render", "short.flac", "-o", "out.flac" }, 1, "damaged FLAC file: " },
        ErrorCase { "FlacHeaderCutShort", { "render", "cut-header.flac", "-o", "out.flac" }, 1, "damaged FLAC file: " },
        ErrorCase { "FlacFramesWithFlippedBytes", { "render", "flipped.flac", "-o", "out.flac" }, 1, "damaged FLAC file: " },
        ErrorCase { "FlacLengthFlipped", { "render", "length.flac", "-o", "out.flac" }, 1, "but it holds 1.0 s (48000)" },
        ErrorCase { "FlacSampleRateFlipped", { "render", "rate.flac", "-o", "out.flac" }, 1,
                    "damaged FLAC file: a frame at 48000 Hz in a stream at 48016 Hz" },
        ErrorCase { "DamagedInputAfterAGoodOne", { "render", "in.wav", "short.flac", "--out-dir", "outdir" }, 1, "damaged FLAC file" }),
    caseName<ErrorCase>);

//==============================================================================
enum class Moment
{
    checkingTheInput, // the whole FLAC input is decoded before anything is rendered
    writing           // the temporary output file exists
};

struct InterruptCase
{
    const char* name;
    // The signal sent to the running program.
    int signal;
    Moment moment;
};

void PrintTo (const InterruptCase& c, std::ostream* os)
{
    *os << sigabbrev_np (c.signal) << (c.moment == Moment::writing ? " while writing" : " while checking the input");
}

class Interrupt : public testing::TestWithParam<InterruptCase>
{
};

// An interrupt stops the run with 128 + the signal number and one line, removes the
// temporary file and leaves an existing output as it was.
TEST_P (Interrupt, LeavesNoOutputAndKeepsTheOldOne)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    constexpr double rate = 48000.0;
    // A FLAC input is checked in full before rendering, so it serves the checking moment. The WAV
    // serves the writing moment.
    const auto input = folder.file (c.moment == Moment::writing ? "long.wav" : "long.flac");
    // Two minutes at 48 kHz, with blocks of 16 below, make the run long, so the chosen moment
    // comes before it ends.
    writeAudio (input, tones (2, static_cast<int> (120 * rate), rate, { 50.0 }, { 0.0, 1.0 }, 0.3f), rate, 16);
    folder.file ("out.wav").replaceWithText ("the previous render");
    const auto before = folder.fileNames();

    // --overwrite is needed because out.wav exists. The old content must survive the interrupt.
    RunningTool tool ({ "render", input.getFileName(), "-o", "out.wav", "--overwrite", "--block", "16" }, folder.path());
    ASSERT_GT (tool.pid(), 0);

    const auto reached = waitWhileRunning (tool.pid(), [&]
    {
        // Writing is detected as a new entry in the folder, the temporary output. Checking is
        // detected as the process holding the input open.
        return c.moment == Moment::writing ? folder.fileNames().size() > before.size() : processHasOpen (tool.pid(), input);
    });

    // If this fails, the destructor still waits for the child and deletes its temporary files.
    ASSERT_TRUE (reached) << "the render ended before it got there";
    ::kill (tool.pid(), c.signal);
    const auto result = tool.finish();

    // SIGHUP (1) gives 129, SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    EXPECT_EQ (result.exitCode, 128 + c.signal) << result.err;
    EXPECT_EQ (lines (result.err).size(), 1) << result.err;
    EXPECT_TRUE (result.err.contains ("interrupted")) << result.err;
    EXPECT_EQ (result.out, "");
    // The same names as before: the temporary file is gone and nothing new was added.
    EXPECT_EQ (folder.fileNames(), before);
    EXPECT_EQ (folder.file ("out.wav").loadFileAsString(), "the previous render");
}

INSTANTIATE_TEST_SUITE_P (
    Signals, Interrupt,
    testing::Values (InterruptCase { "CtrlCWhileWriting", SIGINT, Moment::writing },
                     InterruptCase { "TermWhileWriting", SIGTERM, Moment::writing },
                     InterruptCase { "HangUpWhileWriting", SIGHUP, Moment::writing },
                     InterruptCase { "CtrlCWhileCheckingTheInput", SIGINT, Moment::checkingTheInput },
                     InterruptCase { "TermWhileCheckingTheInput", SIGTERM, Moment::checkingTheInput },
                     InterruptCase { "HangUpWhileCheckingTheInput", SIGHUP, Moment::checkingTheInput }),
    caseName<InterruptCase>);

//==============================================================================
// On a terminal a render that has run for a moment draws a bar (percent, speed, time
// left) and removes it before the summary; --quiet draws nothing there. The bar waits for
// 300 ms of the program's own clock: the test holds the program stopped while writing
// for longer than that, so however fast or slow the machine, the bar is due when it goes on.
TEST (Render, ProgressBarOnlyOnATerminalAndNotWhenQuiet)
{
    ScratchFolder folder;
    constexpr double rate = 48000.0;
    writeAudio (folder.file ("long.wav"), tones (2, static_cast<int> (120 * rate), rate, { 50.0 }, { 0.0, 1.0 }, 0.3f), rate, 16);
    // Blocks of 8 keep the render slow enough to be caught while it writes.
    const juce::StringArray slowRender { "render", "long.wav", "-o", "out.wav", "--overwrite", "--block", "8" };

    // EXPECT rather than ASSERT inside: gtest's ASSERT macros return from the enclosing function,
    // and this lambda must return a RunResult.
    auto renderHeldWhileWriting = [&] (const juce::StringArray& arguments)
    {
        const auto before = folder.fileNames();
        // true gives the program a pseudo-terminal as standard error, which is where the bar is
        // drawn.
        RunningTool tool (arguments, folder.path(), true);
        EXPECT_GT (tool.pid(), 0);

        // Some of the output is on disk: the bar exists and the render is under way.
        const auto writing = waitWhileRunning (tool.pid(), [&]
        {
            // Only a new name larger than 64 KiB counts, so the output is being written and not
            // just created.
            for (const auto& name : folder.fileNames())
                if (! before.contains (name) && folder.file (name).getSize() > 64 * 1024)
                    return true;

            return false;
        });

        EXPECT_TRUE (writing) << "the render ended before the test could hold it";
        ::kill (tool.pid(), SIGSTOP);
        // SIGSTOP holds the program for 400 ms, longer than the bar's 300 ms wait. SIGCONT lets it
        // go on.
        std::this_thread::sleep_for (std::chrono::milliseconds (400)); // at least this long
        ::kill (tool.pid(), SIGCONT);
        return tool.finish();
    };

    const auto shown = renderHeldWhileWriting (slowRender);
    ASSERT_EQ (shown.exitCode, 0) << shown.err;
    // Name, a bar of '#' and '-', percent, speed and time left, in either "m:ss" or "s left" form.
    const std::regex bar (R"(long\.wav \[[#-]+\] +[0-9]+%  [0-9]+\.[0-9]x real time  [0-9.:]+( s)? left)");
    EXPECT_TRUE (std::regex_search (shown.err.toStdString(), bar)) << shown.err;
    // A carriage return followed by the ANSI erase-to-end-of-line sequence are the last bytes, so
    // the terminal line is left empty.
    EXPECT_TRUE (shown.err.endsWith ("\r\x1b[K")) << "the bar is cleared at the end";
    // Standard output still carries just the one summary line.
    EXPECT_EQ (lines (shown.out).size(), 1) << shown.out;

    auto quiet = slowRender;
    quiet.add ("--quiet");
    const auto silent = renderHeldWhileWriting (quiet);
    ASSERT_EQ (silent.exitCode, 0) << silent.err;
    // With --quiet the terminal gets nothing at all.
    EXPECT_EQ (silent.err, "");
    EXPECT_EQ (lines (silent.out).size(), 1) << silent.out;
}

TEST (Render, LinearPhaseOutputIsAlignedWithTheInputAndAsLong)
{
    // At intensity 0 the linear-phase split adds up to the input: once its latency is
    // compensated, the output is the input, sample for sample, at any block size. (The
    // summing method's crossover would shift the phase instead.) At 100 % the 20 Hz side
    // goes and the 2 kHz side stays, in place.
    ScratchFolder folder;
    constexpr double rate = 44100.0;
    // 30000 samples at 44.1 kHz is about 0.68 s. The 80 ms latency is 3528 samples.
    constexpr int length = 30000; // shorter than a second, longer than the latency
    juce::AudioBuffer<float> input (2, length);
    juce::Random random (5);

    for (int i = 0; i < length; ++i)
    {
        // The 20 Hz part is opposite on the two channels, so it is pure side. The noise is equal
        // on both, so it is pure mid.
        const auto wide = 0.3f * std::sin (juce::MathConstants<float>::twoPi * 20.0f * static_cast<float> (i) / 44100.0f);
        const auto noise = 0.2f * (random.nextFloat() - 0.5f);
        input.setSample (0, i, wide + noise);
        input.setSample (1, i, -wide + noise);
    }

    writeAudio (folder.file ("in.wav"), input, rate, 32);

    // A small and a large block size. The result must not depend on either.
    for (const auto* block : { "64", "4096" })
    {
        const auto result = runTool ({ "render", "in.wav", "-o", "out.wav", "--overwrite", "--method", "linear-phase",
                                       "--intensity", "0", "--block", block }, folder.path());
        ASSERT_EQ (result.exitCode, 0) << result.err;
        const auto output = readAudio (folder.file ("out.wav"));
        ASSERT_EQ (output.audio.getNumSamples(), length) << block;
        EXPECT_EQ (output.sampleRate, rate);

        float worst = 0.0f;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                worst = juce::jmax (worst, std::abs (output.audio.getSample (channel, i) - input.getSample (channel, i)));

        // A one-sample misalignment would leave differences far above 1e-6.
        EXPECT_LT (worst, 1.0e-6f) << block;
    }

    // No --intensity, so the default 100 % is used.
    const auto result = runTool ({ "render", "in.wav", "-o", "mono.wav", "--method", "linear-phase" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto output = readAudio (folder.file ("mono.wav")).audio;
    ASSERT_EQ (output.getNumSamples(), length);

    // Past the filter's run-in at the start, the channels agree: the side is gone, while
    // the noise, mostly above the crossover, stays where it was.
    double side = 0.0, moved = 0.0, kept = 0.0;

    // 4000 samples are skipped at each end to cover the filter's run-in and run-out, more than the
    // 3528-sample latency.
    for (int i = 4000; i < length - 4000; ++i)
    {
        // side measures what differs between the output channels. moved measures the input's side.
        // kept measures how far the channel sum moved.
        side += std::abs (output.getSample (0, i) - output.getSample (1, i));
        moved += std::abs (input.getSample (0, i) - input.getSample (1, i));
        kept += std::abs ((output.getSample (0, i) + output.getSample (1, i)) - (input.getSample (0, i) + input.getSample (1, i)));
    }

    // The output's side must be under 5 % of the input's.
    EXPECT_LT (side, 0.05 * moved);
    // The channel sum, where the noise lives, must change by under 0.1 % of the input's side.
    EXPECT_LT (kept, 1.0e-3 * moved);
}

//==============================================================================
TEST (Info, ListsProductVersionAndEveryParameter)
{
    ScratchFolder folder;
    const auto result = runTool ({ "info" }, folder.path());
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_EQ (result.err, "");

    const auto output = lines (result.out);
    // Seven non-blank lines. output[1] is not checked.
    ASSERT_EQ (output.size(), 7) << result.out;
    EXPECT_EQ (output[0], juce::String ("Tolvane ") + brellis::versionString);
    EXPECT_EQ (output[2].trim(), "Method: 25 choices (Summing, Linear Phase, N/A), default Summing");
    EXPECT_EQ (output[3].trim(), "Intensity: 0.0 to 100.0 %, default 100.0 %");
    EXPECT_EQ (output[4].trim(), "Frequency: 10.0 to 1000.0 Hz, default 100.0 Hz");
    EXPECT_EQ (output[5].trim(), "Low Band Solo: Off or On, default Off");
    // The latency named here is the one compensated in the linear-phase render test.
    EXPECT_EQ (output[6], "Methods (--method): summing (no latency), linear-phase (no phase shift, 80 ms latency, "
                          "compensated in the output)");
}

} // namespace

namespace
{

using namespace tolvane::render::test;

//==============================================================================
// A 40 Hz tone on the first channel of a 5.1 file: by default (channel 4 is the LFE) the
// low bands of the other five channels blend, so the tone reaches channel 2 but not the
// LFE; with channels 1 and 4 as LFE the first channel bypasses the processing untouched;
// with --lfe none all six blend and the tone reaches channel 4 too.
TEST (Render, LfeChoiceReachesTheProcessor)
{
    ScratchFolder folder;
    constexpr double rate = 48000.0;
    // Six channels of a 40 Hz tone at 0.5. Every channel after the first is then cleared, so only
    // the first carries the tone.
    auto input = tones (6, 24000, rate, { 40.0 }, { 0.0 }, 0.5f);

    for (int channel = 1; channel < 6; ++channel)
        input.clear (channel, 0, input.getNumSamples());

    writeAudio (folder.file ("in.wav"), input, rate, 32);

    ASSERT_EQ (runTool ({ "render", "in.wav", "-o", "default.wav" }, folder.path()).exitCode, 0);
    // --lfe numbers channels from 1, so "1,4" marks indices 0 and 3.
    const auto chosen = runTool ({ "render", "in.wav", "-o", "chosen.wav", "--lfe", "1,4" }, folder.path());
    ASSERT_EQ (chosen.exitCode, 0) << chosen.err;

    const auto byDefault = readAudio (folder.file ("default.wav")).audio;
    const auto withChoice = readAudio (folder.file ("chosen.wav")).audio;
    ASSERT_EQ (withChoice.getNumChannels(), 6);

    // Index 1 is channel 2. The window covers samples 4800 to 23999, skipping the first 0.1 s.
    EXPECT_GT (byDefault.getRMSLevel (1, 4800, 19200), 0.05f) << "the tone blends into channel 2";
    EXPECT_LT (withChoice.getRMSLevel (1, 0, 24000), 1.0e-5f) << "nothing blends from a bypassed channel";

    // A bypassed channel must come out bit-identical to its input.
    for (int i = 0; i < withChoice.getNumSamples(); ++i)
        ASSERT_EQ (withChoice.getSample (0, i), input.getSample (0, i)) << "sample " << i;

    const auto none = runTool ({ "render", "in.wav", "-o", "none.wav", "--lfe", "none" }, folder.path());
    ASSERT_EQ (none.exitCode, 0) << none.err;
    const auto withNone = readAudio (folder.file ("none.wav")).audio;
    ASSERT_EQ (withNone.getNumChannels(), 6);
    // Index 3 is channel 4, the LFE by default.
    EXPECT_LT (byDefault.getRMSLevel (3, 0, 24000), 1.0e-5f) << "the LFE channel takes nothing by default";
    EXPECT_GT (withNone.getRMSLevel (3, 4800, 19200), 0.05f) << "with no LFE the tone blends into channel 4";
}

} // namespace
