#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::test
{

struct PluginBinary
{
    const char* format;
    const char* path;
};

/** Both plug-in binaries the build produces. */
std::vector<PluginBinary> pluginBinaries();

/** Names a test case after the binary's format ("VST3", "LV2"). */
struct FormatName
{
    template <typename ParamInfo>
    std::string operator() (const ParamInfo& info) const { return info.param.format; }
};

/** How a test case shows the binary: its format and bundle name. */
void PrintTo (const PluginBinary& binary, std::ostream* os);

struct ProcessResult
{
    int exitCode = -1;
    juce::String output;
};

/** Runs tolvane-host with the given arguments and collects its standard output and error. */
ProcessResult runHost (const juce::StringArray& arguments);

/** A scratch folder removed with the object. */
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
juce::AudioBuffer<float> readWav (const juce::File& file);

/** The lines of `--params` output: index, name, text, label, normalised value. */
struct ParameterLine
{
    juce::String name, text, label;
    float normalised = 0.0f;
};

std::vector<ParameterLine> parseParameters (const juce::String& output);

/** Renders the audio through the plug-in in tolvane-host after the settings (actions
    run before the render, e.g. a layout or a state to load); then lists the parameters
    into parametersAfter so that the values that arrived can be checked. */
juce::AudioBuffer<float> renderThroughPlugin (const juce::String& pluginPath, const juce::AudioBuffer<float>& audio,
                                              double sampleRate, const juce::StringArray& settings,
                                              std::vector<ParameterLine>* parametersAfter = nullptr);

/** The plug-in's own state tree inside a state file that tolvane-host saved: a VST3
    host wraps the plug-in's blob in its component state, an LV2 host stores it as a
    base64 string property. An invalid tree when there is none. */
juce::ValueTree pluginStateInsideHostState (const juce::File& hostState);

/** Writes a copy of a VST3 or LV2 host state whose plug-in session has these LFE flags
    (one per saved channel), as if the user had chosen them. */
void writeHostStateWithLfeFlags (const juce::File& hostState, const std::vector<bool>& flags, const juce::File& destination);

} // namespace tolvane::test
