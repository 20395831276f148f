#include "HostHarness.h"

namespace tolvane::test
{

std::vector<PluginBinary> pluginBinaries()
{
    return { { "VST3", TOLVANE_VST3_PATH }, { "LV2", TOLVANE_LV2_PATH } };
}

ProcessResult runHost (const juce::StringArray& arguments)
{
    juce::StringArray command { TOLVANE_HOST_PATH };
    command.addArray (arguments);

    juce::ChildProcess process;
    ProcessResult result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::createTempFile ("tolvane-test"))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        new juce::FileOutputStream (file), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
    jassert (writer != nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

std::vector<ParameterLine> parseParameters (const juce::String& output)
{
    std::vector<ParameterLine> lines;

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (! line.startsWith ("param\t"))
            continue;

        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        lines.push_back ({ fields[2], fields[3], fields[4], fields[5].getFloatValue() });
    }

    return lines;
}

} // namespace tolvane::test
