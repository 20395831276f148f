#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tolvane::render
{

/** The options of `tolvane render`, as typed; range checks against the processor's
    parameters happen while parsing, checks that need the files happen later. */
struct RenderOptions
{
    std::vector<juce::File> inputs;
    std::optional<juce::File> output;    // -o
    std::optional<juce::File> outputDir; // --out-dir
    std::optional<float> frequency;      // Hz
    std::optional<float> intensity;      // percent
    std::optional<int> method;           // "Method" choice index (--method)
    bool solo = false;
    std::optional<std::vector<int>> lfeChannels; // 1-based; an empty list marks no channel
    std::optional<juce::String> layoutName;
    int blockSize = 512;
    bool quiet = false;
    bool overwrite = false;
};

/** The options of `tolvane analyze`: the processing options are render's (the inputs,
    --frequency, --intensity, --method, --layout, --lfe, --block, --quiet and --overwrite, which
    applies to the plots); output, out-dir and solo stay unset. */
struct AnalyzeOptions
{
    RenderOptions processing;
    bool json = false;
    std::optional<juce::File> plotDir;  // --plot
    std::optional<double> maxSideDb;    // --max-side
};

struct DemoOptions
{
    juce::File output;
    double seconds = 10.0;
    bool overwrite = false;
};

enum class CommandKind
{
    help,
    version,
    info,
    render,
    analyze,
    demo
};

struct Command
{
    CommandKind kind = CommandKind::help;
    RenderOptions render;
    AnalyzeOptions analyze;
    DemoOptions demo;
};

/** Parses the arguments after the program name; throws UsageError. */
Command parseCommandLine (const juce::StringArray& arguments);

/** The text of `tolvane --help`. */
juce::String usageText();

/** The range of --max-side, in dB of side under mid. */
inline constexpr float minMaxSideDb = 0.0f;
inline constexpr float maxMaxSideDb = 120.0f;

/** The names --method accepts and the "Method" choice index of each. */
std::optional<int> methodIndexFromName (const juce::String& name);
juce::String methodNames();

/** Block sizes the tool accepts. */
inline constexpr int minBlockSize = 1;
inline constexpr int maxBlockSize = 65536;

/** A named channel layout ("stereo", "5.1", "7.1.4", ...), or none when the name is
    unknown. "discrete" gives numChannels discrete channels. */
std::optional<juce::AudioChannelSet> channelSetFromName (const juce::String& name, int numChannels);

/** The layout the tool uses for a file with this many channels when no --layout is given. */
juce::AudioChannelSet defaultChannelSet (int numChannels);

/** The names --layout accepts, for messages. */
juce::String layoutNames();

} // namespace tolvane::render
