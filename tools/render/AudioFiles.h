#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tolvane::render
{

/** The audio file format for a file name's extension (.wav, .aif, .aiff, .flac), or
    null. The formats live for the whole program. */
juce::AudioFormat* formatForFile (const juce::File& file);

/** How much of an input openInput() checks before handing it to the framework's reader. */
enum class InputCheck
{
    header,   // the header, and for WAV and AIFF that the file holds the audio it announces
    wholeFile // also decodes a whole FLAC file (its frames are not otherwise checked)
};

/** Opens an input file; throws ToolError with a one-line reason when the file is
    missing, not a file, of an unsupported type, not readable as that type, or damaged
    (see readAudioFileHeader()). The framework's reader fills what it cannot read with
    silence and reports success, so it only sees files that passed these checks; its
    view of the header must agree with the tool's own. Stops with Interrupted when a
    signal arrives. */
std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, InputCheck check);

/** Throws ToolError unless the name has one of the writable extensions. */
void checkOutputName (const juce::File& file);

/** What the writer uses for an input of the given bit depth: WAV keeps 8, 16 and 24-bit
    integer data and writes everything deeper or floating point as 32-bit float; AIFF keeps
    8, 16 and 24 bits and writes deeper or float data as 24-bit; FLAC keeps 16 and 24 bits,
    widens 8-bit data to 16 and writes deeper or float data as 24-bit. */
int outputBitDepth (const juce::AudioFormat& format, int inputBits, bool inputIsFloat);

/** True when both names point at the same file (also through links), or at the same
    path when neither exists yet. */
bool isSameFile (const juce::File& a, const juce::File& b);

/** Throws ToolError unless an output could be created at this path: the folder exists
    and is writable, and (without overwrite) no file is there yet. */
void checkOutputDestination (const juce::File& target, bool overwrite);

/** Throws ToolError unless the output's format can hold audio of this shape (FLAC,
    for example, holds at most 8 channels). */
void checkFormatCanHold (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample);

/** An output written under a temporary name in the destination's folder and moved to
    its real name only by commit(). Destroying it uncommitted removes the temporary
    file, so an error or an interrupt never leaves a partial file or touches an existing
    output. */
class PendingOutputFile
{
public:
    PendingOutputFile (const juce::File& target, bool overwrite);
    ~PendingOutputFile();

    PendingOutputFile (const PendingOutputFile&) = delete;
    PendingOutputFile& operator= (const PendingOutputFile&) = delete;

    /** A writer on the temporary file; throws ToolError if the format cannot hold this
        audio. The object keeps ownership; call finishWriting() before commit(). */
    juce::AudioFormatWriter& createWriter (double sampleRate, int numChannels, int bitsPerSample);

    /** Writes a whole non-audio file (an image) into the temporary file, in place of a writer. */
    void writeData (const juce::MemoryBlock& data);

    /** Closes the writer and checks that the file reads back with the expected shape. */
    void finishWriting (juce::int64 expectedLength);

    /** Flushes the temporary file to disk and gives it its real name. Without overwrite
        an output that appeared in the meantime is left alone and reported. */
    void commit();

    const juce::File& temporaryFile() const noexcept { return temporary; }

private:
    juce::File target, temporary;
    bool overwrite;
    bool committed = false;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    double writtenSampleRate = 0.0;
    int writtenChannels = 0;
};

} // namespace tolvane::render
