/*
 * Turns the argument list into a Command: the first word picks the subcommand, and a per-command
 * loop pulls arguments through ArgumentReader, which splits "--name=value" and hands out values on
 * demand. Shared processing options go through parseProcessingOption for both render and analyze,
 * and inputs are taken before any option test, so options and file names can be mixed in any
 * order. Each bad value throws UsageError with a one-line reason. Layout and method names are
 * checked against the tables here, which also feed the help text.
 */
#include "Options.h"

#include "ToolError.h"

#include "core/ParameterFactory.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace tolvane::render
{

namespace
{

using brellis::ParameterFactory;

std::string quoted (const juce::String& text)
{
    return "'" + text.toStdString() + "'";
}

// Trims, then requires strtod to consume the whole string: "12abc" stops at "a" and is rejected,
// as is an empty string. Values that overflow double (ERANGE) and "inf" or "nan", which strtod
// accepts, are rejected by the last two tests.
double parseNumber (const juce::String& option, const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    errno = 0;
    const auto value = std::strtod (utf8.c_str(), &end);

    if (utf8.empty() || end != utf8.c_str() + utf8.size() || errno == ERANGE || ! std::isfinite (value))
        throw UsageError (option.toStdString() + " needs a number, not " + quoted (text));

    return value;
}

// Checks the double against the float limits before narrowing, so a value just past the maximum is
// still reported rather than rounded into range.
float parseInRange (const juce::String& option, const juce::String& text, float minimum, float maximum, const char* unit)
{
    const auto value = parseNumber (option, text);

    if (value < minimum || value > maximum)
        throw UsageError (option.toStdString() + " " + text.toStdString() + " is outside the range "
                          + juce::String (minimum).toStdString() + " to " + juce::String (maximum).toStdString()
                          + " " + unit);

    return static_cast<float> (value);
}

// Accepts any number with no fractional part, so "4.0" gives 4 and "4.5" fails; the range test
// before the cast keeps the cast within int.
int parseInteger (const juce::String& option, const juce::String& text, int minimum, int maximum)
{
    const auto value = parseNumber (option, text);

    if (value != std::floor (value) || value < minimum || value > maximum)
        throw UsageError (option.toStdString() + " needs a whole number from " + std::to_string (minimum) + " to "
                          + std::to_string (maximum) + ", not " + quoted (text));

    return static_cast<int> (value);
}

// An empty result means no channel bypasses the processing, which is what 'none' gives. Duplicates
// are dropped and the first-seen order is kept: "4,10,4" gives {4, 10}.
std::vector<int> parseChannelList (const juce::String& text)
{
    std::vector<int> channels;
    const auto trimmed = text.trim();

    if (trimmed.equalsIgnoreCase ("none"))
        return channels;

    // No quote characters are given, so every comma splits.
    const auto items = juce::StringArray::fromTokens (trimmed, ",", {});

    if (trimmed.isEmpty() || items.isEmpty())
        throw UsageError ("--lfe needs channel numbers such as 4 or 4,10 (or 'none'), not " + quoted (text));

    std::set<int> seen;

    for (const auto& item : items)
    {
        // Channel numbers are 1-based here; the upper limit of 4096 only bounds the number, not
        // the file's real channel count.
        const auto channel = parseInteger ("--lfe", item, 1, 4096);

        if (seen.insert (channel).second)
            channels.push_back (channel);
    }

    return channels;
}

/** Walks the arguments; accepts both "--name value" and "--name=value". */
class ArgumentReader
{
public:
    explicit ArgumentReader (const juce::StringArray& args) : arguments (args) {}

    bool done() const { return index >= arguments.size(); }

    juce::String next()
    {
        // Only arguments starting with "--" are split at "=": "--frequency=120" gives
        // "--frequency" with "120" pending, while "-o=x" stays whole and is treated as an unknown
        // option.
        auto argument = arguments[index++];
        // Clears a value that the previous option did not take, so it cannot be handed to the next
        // option.
        pendingValue.reset();

        if (argument.startsWith ("--") && argument.contains ("="))
        {
            pendingValue = argument.fromFirstOccurrenceOf ("=", false, false);
            argument = argument.upToFirstOccurrenceOf ("=", false, false);
        }

        return argument;
    }

    // A pending "=value" is taken first; otherwise the next argument is used as the value whatever
    // it looks like, so "--frequency --quiet" reads "--quiet" as the number and fails there.
    juce::String value (const juce::String& option)
    {
        if (pendingValue.has_value())
        {
            auto result = *pendingValue;
            pendingValue.reset();
            return result;
        }

        if (done())
            throw UsageError (option.toStdString() + " needs a value");

        return arguments[index++];
    }

    // Rejects "--quiet=yes" and similar for flag options; without an "=" there is nothing to
    // reject.
    void noValue (const juce::String& option) const
    {
        if (pendingValue.has_value())
            throw UsageError (option.toStdString() + " takes no value");
    }

private:
    const juce::StringArray& arguments;
    int index = 0;
    std::optional<juce::String> pendingValue;
};

// The bare word "help" counts only as the first argument; inside render or analyze it is taken as
// an input file name.
bool isHelp (const juce::String& argument)
{
    return argument == "-h" || argument == "--help" || argument == "help";
}

/** Takes the options that render and analyze share; false when the argument is not one. */
bool parseProcessingOption (const juce::String& argument, ArgumentReader& reader, RenderOptions& options)
{
    if (argument == "--frequency")
        options.frequency = parseInRange (argument, reader.value (argument), ParameterFactory::minFrequency,
                                          ParameterFactory::maxFrequency, "Hz");
    else if (argument == "--intensity")
        options.intensity = parseInRange (argument, reader.value (argument), ParameterFactory::minIntensity,
                                          ParameterFactory::maxIntensity, "%");
    else if (argument == "--method")
    {
        const auto name = reader.value (argument);
        options.method = methodIndexFromName (name);

        if (! options.method.has_value())
            throw UsageError ("unknown method " + quoted (name) + " (known: " + methodNames().toStdString() + ")");
    }
    else if (argument == "--lfe")
        options.lfeChannels = parseChannelList (reader.value (argument));
    else if (argument == "--layout")
    {
        const auto name = reader.value (argument);

        // The count of 2 only lets the name be checked; the name is stored as text and turned into
        // a channel set once the input's real channel count is known.
        if (! channelSetFromName (name, 2).has_value())
            throw UsageError ("unknown layout " + quoted (name) + " (known: " + layoutNames().toStdString() + ")");

        options.layoutName = name;
    }
    else if (argument == "--block")
        options.blockSize = parseInteger (argument, reader.value (argument), minBlockSize, maxBlockSize);
    else if (argument == "--quiet" || argument == "-q")
    {
        reader.noValue (argument);
        options.quiet = true;
    }
    else if (argument == "--overwrite")
    {
        reader.noValue (argument);
        options.overwrite = true;
    }
    else
        return false;

    return true;
}

/** An input file name, or -- (after which every argument is one); false for an option. */
bool takeInput (const juce::String& argument, bool& endOfOptions, std::vector<juce::File>& inputs)
{
    // "-" alone is a file name, and after "--" every argument is an input, even "-o". Names are
    // resolved against the current working directory at parse time.
    if (endOfOptions || ! argument.startsWith ("-") || argument == "-")
    {
        inputs.push_back (juce::File::getCurrentWorkingDirectory().getChildFile (argument));
        return true;
    }

    if (argument == "--")
    {
        endOfOptions = true;
        return true;
    }

    return false;
}

RenderOptions parseRender (ArgumentReader& reader, bool& helpRequested)
{
    RenderOptions options;
    bool endOfOptions = false;

    while (! reader.done())
    {
        const auto argument = reader.next();

        // takeInput runs first, so any non-option argument is an input before the option names are
        // compared.
        if (takeInput (argument, endOfOptions, options.inputs) || parseProcessingOption (argument, reader, options))
            continue;

        // Help is only noted here; the loop still reads the rest, so an unknown option after
        // --help is still reported.
        if (argument == "-h" || argument == "--help")
            helpRequested = true;
        else if (argument == "-o" || argument == "--output")
        {
            if (options.output.has_value())
                throw UsageError ("-o is given twice");
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (reader.value (argument));
        }
        else if (argument == "--out-dir")
        {
            if (options.outputDir.has_value())
                throw UsageError ("--out-dir is given twice");
            options.outputDir = juce::File::getCurrentWorkingDirectory().getChildFile (reader.value (argument));
        }
        else if (argument == "--solo")
        {
            reader.noValue (argument);
            options.solo = true;
        }
        else
            throw UsageError ("unknown option " + quoted (argument) + " (see tolvane --help)");
    }

    // With help requested the required-argument checks are skipped, so "render --help" alone
    // prints the usage.
    if (helpRequested)
        return options;

    if (options.inputs.empty())
        throw UsageError ("render needs at least one input file");

    // Exactly one destination is required: both given and neither given both fail here.
    if (options.output.has_value() == options.outputDir.has_value())
        throw UsageError ("render needs either -o OUTPUT or --out-dir DIR");

    // With -o every input would go to the same file, so several inputs need --out-dir.
    if (options.output.has_value() && options.inputs.size() > 1)
        throw UsageError ("-o takes one input file; use --out-dir DIR for several");

    return options;
}

AnalyzeOptions parseAnalyze (ArgumentReader& reader, bool& helpRequested)
{
    AnalyzeOptions options;
    bool endOfOptions = false;

    while (! reader.done())
    {
        const auto argument = reader.next();

        if (takeInput (argument, endOfOptions, options.processing.inputs)
            || parseProcessingOption (argument, reader, options.processing))
            continue;

        if (argument == "-h" || argument == "--help")
            helpRequested = true;
        else if (argument == "--json")
        {
            reader.noValue (argument);
            options.json = true;
        }
        else if (argument == "--plot")
        {
            if (options.plotDir.has_value())
                throw UsageError ("--plot is given twice");
            options.plotDir = juce::File::getCurrentWorkingDirectory().getChildFile (reader.value (argument));
        }
        else if (argument == "--max-side")
            options.maxSideDb = parseInRange (argument, reader.value (argument), minMaxSideDb, maxMaxSideDb, "dB");
        else
            throw UsageError ("unknown option " + quoted (argument) + " (see tolvane --help)");
    }

    // Unlike render, analyze writes no audio and so needs no destination; only the input list is
    // required.
    if (! helpRequested && options.processing.inputs.empty())
        throw UsageError ("analyze needs at least one input file");

    return options;
}

// Takes a single positional output name and has no "--" marker, so a name starting with "-" is
// read as an option and rejected.
DemoOptions parseDemo (ArgumentReader& reader, bool& helpRequested)
{
    DemoOptions options;
    std::optional<juce::File> output;

    while (! reader.done())
    {
        const auto argument = reader.next();

        if (argument == "-h" || argument == "--help")
            helpRequested = true;
        else if (argument == "--seconds")
            options.seconds = parseInRange (argument, reader.value (argument), 0.1f, 3600.0f, "s");
        else if (argument == "--overwrite")
        {
            reader.noValue (argument);
            options.overwrite = true;
        }
        else if (argument.startsWith ("-"))
            throw UsageError ("unknown option " + quoted (argument) + " (see tolvane --help)");
        else if (output.has_value())
            throw UsageError ("demo writes one file");
        else
            output = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }

    if (! helpRequested && ! output.has_value())
        throw UsageError ("demo needs an output file name");

    // Left at the DemoOptions default when only help was requested.
    if (output.has_value())
        options.output = *output;

    return options;
}

} // namespace

Command parseCommandLine (const juce::StringArray& arguments)
{
    // With no arguments or a help word first, the default-constructed Command is returned
    // unchanged.
    Command command;

    if (arguments.isEmpty() || isHelp (arguments[0]))
        return command;

    if (arguments[0] == "--version" || arguments[0] == "version")
    {
        command.kind = CommandKind::version;
        return command;
    }

    // A copy without the command name; the reader refers to it, so it must live as long as the
    // reader, which it does within this function.
    juce::StringArray rest (arguments);
    rest.remove (0);
    ArgumentReader reader (rest);
    bool helpRequested = false;

    if (arguments[0] == "info")
    {
        // Only the first extra argument is looked at: "info --help" asks for help, "info foo" is
        // an error.
        if (! rest.isEmpty() && ! isHelp (rest[0]))
            throw UsageError ("info takes no arguments");

        command.kind = rest.isEmpty() ? CommandKind::info : CommandKind::help;
        return command;
    }

    if (arguments[0] == "render")
    {
        command.render = parseRender (reader, helpRequested);
        command.kind = helpRequested ? CommandKind::help : CommandKind::render;
        return command;
    }

    if (arguments[0] == "analyze")
    {
        command.analyze = parseAnalyze (reader, helpRequested);
        command.kind = helpRequested ? CommandKind::help : CommandKind::analyze;
        return command;
    }

    if (arguments[0] == "demo")
    {
        command.demo = parseDemo (reader, helpRequested);
        command.kind = helpRequested ? CommandKind::help : CommandKind::demo;
        return command;
    }

    throw UsageError ("unknown command " + quoted (arguments[0]) + " (commands: render, analyze, info, demo; see tolvane --help)");
}

namespace
{
struct NamedLayout
{
    const char* name;
    juce::AudioChannelSet (*make)();
};

// Lower-case names matched against the trimmed, lower-cased user text; each entry builds a
// fixed-size set regardless of the file's channel count.
const NamedLayout namedLayouts[] = {
    { "mono", &juce::AudioChannelSet::mono },
    { "stereo", &juce::AudioChannelSet::stereo },
    { "lcr", &juce::AudioChannelSet::createLCR },
    { "lcrs", &juce::AudioChannelSet::createLCRS },
    { "quad", &juce::AudioChannelSet::quadraphonic },
    { "5.0", &juce::AudioChannelSet::create5point0 },
    { "5.1", &juce::AudioChannelSet::create5point1 },
    { "6.0", &juce::AudioChannelSet::create6point0 },
    { "6.1", &juce::AudioChannelSet::create6point1 },
    { "7.0", &juce::AudioChannelSet::create7point0 },
    { "7.1", &juce::AudioChannelSet::create7point1 },
    { "5.1.2", &juce::AudioChannelSet::create5point1point2 },
    { "5.1.4", &juce::AudioChannelSet::create5point1point4 },
    { "7.0.2", &juce::AudioChannelSet::create7point0point2 },
    { "7.1.2", &juce::AudioChannelSet::create7point1point2 },
    { "7.0.4", &juce::AudioChannelSet::create7point0point4 },
    { "7.1.4", &juce::AudioChannelSet::create7point1point4 },
    { "7.1.6", &juce::AudioChannelSet::create7point1point6 },
    { "9.1.6", &juce::AudioChannelSet::create9point1point6 },
};
} // namespace

std::optional<juce::AudioChannelSet> channelSetFromName (const juce::String& name, int numChannels)
{
    const auto lower = name.trim().toLowerCase();

    // Only "discrete" uses the channel count; the named layouts ignore it, so a layout whose size
    // differs from the file's is not caught here.
    if (lower == "discrete")
        return juce::AudioChannelSet::discreteChannels (numChannels);

    for (const auto& layout : namedLayouts)
        if (lower == layout.name)
            return layout.make();

    return std::nullopt;
}

// Used when no --layout is given: 4 channels become 4 discrete channels rather than quad, and 7
// channels become discrete rather than a 6.1 set.
juce::AudioChannelSet defaultChannelSet (int numChannels)
{
    switch (numChannels)
    {
        case 1: return juce::AudioChannelSet::mono();
        case 2: return juce::AudioChannelSet::stereo();
        case 3: return juce::AudioChannelSet::createLCR();
        case 6: return juce::AudioChannelSet::create5point1();
        case 8: return juce::AudioChannelSet::create7point1();
        case 12: return juce::AudioChannelSet::create7point1point4();
        default: return juce::AudioChannelSet::discreteChannels (numChannels);
    }
}

// Built from the same table as channelSetFromName, so the names in errors and help always match
// what is accepted.
juce::String layoutNames()
{
    juce::StringArray names;

    for (const auto& layout : namedLayouts)
        names.add (layout.name);

    names.add ("discrete");
    return names.joinIntoString (", ");
}

// Case-sensitive, unlike layout names; the returned index is the value handed to the processor's
// method choice, and methodNames() must list the same words.
std::optional<int> methodIndexFromName (const juce::String& name)
{
    if (name == "summing")
        return 0;

    if (name == "linear-phase")
        return 1;

    return std::nullopt;
}

juce::String methodNames()
{
    return "summing, linear-phase";
}

juce::String usageText()
{
    // The text is two raw strings joined around layoutNames(), so the layout list in the help
    // stays in step with the table.
    return juce::String (R"(tolvane: mono low end for audio files, rendered through the Tolvane processor

Usage:
  tolvane render INPUT... (-o OUTPUT | --out-dir DIR) [options]
  tolvane analyze INPUT... [--json] [--plot DIR] [--max-side DB] [options]
  tolvane info
  tolvane demo OUTPUT [--seconds S] [--overwrite]
  tolvane --help | --version

render options:
  -o, --output FILE   the output file (one input only); the extension chooses the format
  --out-dir DIR       write each output into DIR under its input's name
  --frequency HZ      crossover frequency, 10 to 1000 (default 100)
  --intensity PCT     how far the low band goes to mono, 0 to 100 (default 100)
  --method NAME       summing (default) or linear-phase: the linear-phase split leaves the
                      phase untouched at a latency of 80 ms, which the output compensates:
                      it stays aligned with the input and as long
  --solo              output the processed low band alone
  --lfe LIST          1-based channel numbers that bypass the processing, e.g. 4 or 4,10,
                      or 'none'; replaces the layout's LFE channels; at least two
                      channels must stay non-LFE
  --layout NAME       channel layout: )") + layoutNames() + R"(
                      (default by channel count: 1 mono, 2 stereo, 3 lcr, 6 5.1, 8 7.1,
                      12 7.1.4, otherwise discrete)
  --block N           block size in samples, 1 to 65536 (default 512)
  --overwrite         replace existing output files
  -q, --quiet         no progress bar; print only the summary line

analyze: how wide the low end is, before and after the render with the same options
(--frequency, --intensity, --method, --layout, --lfe, --block, --quiet), without writing audio:
the low-band correlation of the non-LFE channels at the crossover, side to mid in
octave bands from 20 Hz to 1.28 kHz and the frequency below which the side stays more
than 20 dB under the mid.
  --json              one JSON object per file (one line each) instead of the text
  --plot DIR          write DIR/NAME.png per input: mid and side spectra before and after
                      (--overwrite replaces existing plots)
  --max-side DB       check: exit 3 when, after processing, an octave band wholly below
                      the crossover has its side less than DB under its mid, 0 to 120

Formats: .wav, .aif/.aiff and .flac, in and out, chosen by extension. The output keeps
the input's sample rate, channels, length and bit depth where the format allows it.
Outputs are written to a temporary file beside them and renamed when complete.

Exit codes: 0 done, 1 a file could not be read, written or processed, 2 bad command
line, 3 a --max-side check failed, 128 + the signal number when interrupted (130 for
Ctrl-C, 143 SIGTERM, 129 SIGHUP).
)";
}

} // namespace tolvane::render
