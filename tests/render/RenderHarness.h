#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

#include <sys/types.h>

namespace tolvane::render::test
{

struct RunResult
{
    int exitCode = -1;
    juce::String out, err;
};

/** Runs the built tolvane program in `folder` with its standard output and error
    captured separately (neither is a terminal). */
RunResult runTool (const juce::StringArray& arguments, const juce::File& folder, bool stderrOnTerminal = false);

/** Starts tolvane without waiting; finishRun() collects it. */
class RunningTool
{
public:
    /** With stderrOnTerminal the program's standard error is a pseudo-terminal. */
    RunningTool (const juce::StringArray& arguments, const juce::File& folder, bool stderrOnTerminal = false);
    ~RunningTool();

    pid_t pid() const noexcept { return child; }
    RunResult finish();

private:
    pid_t child = -1;
    juce::File outFile, errFile;
    int terminal = -1; // the pseudo-terminal's master side, when used
};

/** A scratch folder removed with the object. */
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& path() const noexcept { return folder; }

    /** Names of the files in the folder, sorted. */
    juce::StringArray fileNames() const;

private:
    juce::File folder;
};

/** Writes audio in the format given by the file's extension; float only for WAV. */
void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample);

struct AudioFileInfo
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::String formatName;
};

/** Reads a WAV, AIFF or FLAC file; an empty result (0 channels) when it cannot. */
AudioFileInfo readAudio (const juce::File& file);

/** Byte surgery for damaged-file cases. offsetOf() finds the first occurrence of a
    four-character chunk id (or any text), -1 when there is none. */
juce::int64 offsetOf (const juce::File& file, const char* text);
void overwriteBytes (const juce::File& file, juce::int64 offset, std::initializer_list<juce::uint8> bytes);
void flipBits (const juce::File& file, juce::int64 offset, juce::uint8 mask);
void truncateFile (const juce::File& file, juce::int64 size);

/** True when the process has the file open (it is reading it). */
bool processHasOpen (pid_t pid, const juce::File& file);

/** Polls the condition until it holds (true) or the process has ended first (false).
    There is no time limit: a wait that never ends is ended by the per-test timeout. */
bool waitWhileRunning (pid_t pid, const std::function<bool()>& condition);

/** Damaged inputs for the error cases: WAV, AIFF and FLAC files with a header cut short,
    wrong chunk or sample sizes, flipped bytes, or less audio than the header says, and a
    damaged AIFF found in the wild (short.wav, cut-header.wav, bits.wav, channels.wav,
    data-size.wav, fmt-size.wav, short.aiff, rate.aiff, damaged-header.aiff, short.flac,
    cut-header.flac, flipped.flac, length.flac, rate.flac). */
void writeDamagedFiles (const ScratchFolder& folder);

/** Sine tones: channel c gets frequency hz[c % n] with phase phases[c % n] (radians). */
juce::AudioBuffer<float> tones (int numChannels, int numSamples, double sampleRate, std::vector<double> hz,
                                std::vector<double> phases, float amplitude);

} // namespace tolvane::render::test
