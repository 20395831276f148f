/*
 * Runs tolvane-host as a child process and supplies the file helpers around it: scratch folders,
 * 32-bit WAV writing and reading, parsing of `--params` lines, and reading or rewriting the
 * plug-in session inside a saved host state. renderThroughPlugin chains them: it writes the input
 * to a scratch WAV, runs the host with the caller's settings then a render and a parameter
 * listing, and reads the output back. Host states are told apart by whether the data parses as
 * JUCE's binary XML (VST3); otherwise it is searched as LV2 Turtle text.
 */
#include "HostHarness.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvane::test
{

std::vector<PluginBinary> pluginBinaries()
{
    return { { "VST3", TOLVANE_VST3_PATH }, { "LV2", TOLVANE_LV2_PATH } };
}

void PrintTo (const PluginBinary& binary, std::ostream* os)
{
    *os << binary.format << " " << juce::File (binary.path).getFileName();
}

namespace
{
    constexpr const char* exitMarker = "tolvane-host exit status: ";
}

ProcessResult runHost (const juce::StringArray& arguments)
{
    // Through a shell that reports the exit status as its last line: the framework's child
    // process reports 0 for a program killed by a signal, and a crash must not pass.
    juce::StringArray command { "/bin/sh", "-c", "\"$0\" \"$@\"; echo \"" + juce::String (exitMarker) + "$?\"", TOLVANE_HOST_PATH };
    // The host path becomes the script's $0 and the arguments its $@, so each one reaches the host
    // as a single word.
    command.addArray (arguments);

    juce::ChildProcess process;
    ProcessResult result;

    // If the shell cannot start, exitCode stays -1 and the output stays empty, which every caller
    // treats as a failure.
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    // Output is read to the end before waiting. The -1 timeout waits with no limit.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);

    // The last occurrence is used because the shell's echo comes after everything the host
    // printed.
    const auto markerAt = output.lastIndexOf (exitMarker);

    if (markerAt < 0)
        return result;

    // For output ending in "tolvane-host exit status: 139", exitCode becomes 139. The marker line
    // is cut from the returned output.
    result.exitCode = output.substring (markerAt + juce::String (exitMarker).length()).getIntValue();
    result.output = output.substring (0, markerAt);
    return result;
}

TemporaryFolder::TemporaryFolder()
    : folder (juce::File::createTempFile ("tolvane-test"))
{
    // createTempFile only picks an unused name, so the folder is made at that path here.
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder()
{
    folder.deleteRecursively();
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first to
    // avoid leftover audio.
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

    // An unreadable file gives an empty buffer, which the callers' size checks then report.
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
        // Field 0 is "param" and field 1 the index, which is dropped; fields 2 to 5 are the name,
        // text, label and normalised value.
        lines.push_back ({ fields[2], fields[3], fields[4], fields[5].getFloatValue() });
    }

    return lines;
}

juce::AudioBuffer<float> renderThroughPlugin (const juce::String& pluginPath, const juce::AudioBuffer<float>& audio,
                                              double sampleRate, const juce::StringArray& settings,
                                              std::vector<ParameterLine>* parametersAfter)
{
    TemporaryFolder folder;
    const auto input = folder.file ("in.wav");
    const auto output = folder.file ("out.wav");
    writeFloatWav (input, audio, sampleRate);

    juce::StringArray arguments { pluginPath };
    arguments.addArray (settings);
    // The block size is fixed at 500, and `--params` runs after the render, so it lists the values
    // the plug-in ended with.
    arguments.addArray ({ "--block", "500", "--render", input.getFullPathName(), output.getFullPathName(), "--params" });
    const auto result = runHost (arguments);
    // EXPECT rather than ASSERT lets the output still be read, and its size checks report a failed
    // render too.
    EXPECT_EQ (result.exitCode, 0) << result.output;

    if (parametersAfter != nullptr)
        *parametersAfter = parseParameters (result.output);

    auto rendered = readWav (output);
    EXPECT_EQ (rendered.getNumChannels(), audio.getNumChannels());
    EXPECT_EQ (rendered.getNumSamples(), audio.getNumSamples());
    return rendered;
}

juce::ValueTree pluginStateInsideHostState (const juce::File& hostState)
{
    juce::MemoryBlock data;

    if (! hostState.loadFileAsData (data))
        return {};

    juce::MemoryBlock pluginBlob;

    // getXmlFromBinary gives null for data that is not JUCE binary XML, which sends Turtle text to
    // the LV2 branch.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize())))
    {
        // VST3: the component's state, which starts with the plug-in's own blob.
        if (auto* component = xml->getChildByName ("IComponent"))
            pluginBlob.fromBase64Encoding (component->getAllSubText().trim());
    }
    else
    {
        // LV2: a Turtle document with the blob as a base64 string.
        const auto text = data.toString();
        // The key ends with the property's closing angle bracket and the opening quote of its
        // string, so the base64 starts right after it.
        const auto key = juce::String (TOLVANE_LV2_URI) + ":StateString> \"";
        const auto start = text.indexOf (key);

        if (start < 0)
            return {};

        pluginBlob.fromBase64Encoding (text.substring (start + key.length()).upToFirstOccurrenceOf ("\"", false, false));
    }

    // An empty or unparsable blob yields an invalid tree.
    return juce::ValueTree::readFromData (pluginBlob.getData(), pluginBlob.getSize());
}

namespace
{
/** The session with these flags, followed by whatever followed the session in the blob. */
juce::MemoryBlock withLfeFlags (const juce::MemoryBlock& blob, const std::vector<bool>& flags)
{
    auto session = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    juce::MemoryOutputStream original;
    // Re-serialising the tree that was just read measures how many bytes the session took at the
    // front of the blob.
    session.writeToStream (original);

    auto list = session.getChildWithName ("PLUGIN_STATE").getChildWithName ("CHANNEL_LIST");
    // A count mismatch is reported, but only the channels both sides have are set.
    EXPECT_EQ (static_cast<size_t> (list.getNumChildren()), flags.size());
    for (int i = 0; i < list.getNumChildren() && i < static_cast<int> (flags.size()); ++i)
        list.getChild (i).setProperty ("isLFE", static_cast<bool> (flags[static_cast<size_t> (i)]), nullptr);

    juce::MemoryOutputStream edited;
    session.writeToStream (edited);
    // Appends the blob's bytes after the session unchanged, such as the VST3 wrapper's own
    // section.
    edited.write (static_cast<const char*> (blob.getData()) + original.getDataSize(), blob.getSize() - original.getDataSize());
    return edited.getMemoryBlock();
}
} // namespace

void writeHostStateWithLfeFlags (const juce::File& hostState, const std::vector<bool>& flags, const juce::File& destination)
{
    juce::MemoryBlock data;
    // gtest's ASSERT in a void function returns early, so a missing file writes no destination.
    ASSERT_TRUE (hostState.loadFileAsData (data));

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize())))
    {
        // VST3: the component state is the session followed by the wrapper's own section.
        auto* component = xml->getChildByName ("IComponent");
        ASSERT_NE (component, nullptr);
        juce::MemoryBlock componentState;
        ASSERT_TRUE (componentState.fromBase64Encoding (component->getAllSubText().trim()));
        // Replaces the old base64 text with the edited session before the XML is re-wrapped as
        // binary.
        component->deleteAllTextElements();
        component->addTextElement (withLfeFlags (componentState, flags).toBase64Encoding());

        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary (*xml, out);
        ASSERT_TRUE (destination.replaceWithData (out.getData(), out.getSize()));
        return;
    }

    // LV2: a Turtle document with the session as a base64 string.
    const auto text = data.toString();
    const auto key = juce::String (TOLVANE_LV2_URI) + ":StateString> \"";
    const auto start = text.indexOf (key);
    ASSERT_GE (start, 0);
    const auto encodedStart = start + key.length();
    // Searches from the start of the base64 for the closing quote of the string literal.
    const auto encodedEnd = text.indexOfChar (encodedStart, '"');
    ASSERT_GT (encodedEnd, encodedStart);

    juce::MemoryBlock session;
    ASSERT_TRUE (session.fromBase64Encoding (text.substring (encodedStart, encodedEnd)));
    // Splices the re-encoded session between the untouched text before and after it.
    const auto edited = text.substring (0, encodedStart) + withLfeFlags (session, flags).toBase64Encoding() + text.substring (encodedEnd);
    ASSERT_TRUE (destination.replaceWithText (edited));
}

} // namespace tolvane::test
