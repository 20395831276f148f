#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace tolvane::render
{

/** What an audio file's header says about the audio in it. */
struct AudioFileHeader
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::int64 lengthInSamples = -1; // -1: not stated (a FLAC stream may leave it out)
};

/** What the tool takes as input audio. */
inline constexpr int maxInputChannels = 64;
inline constexpr double minInputSampleRate = 1000.0;
inline constexpr double maxInputSampleRate = 768000.0;

/** Reads and checks the header of a WAV (or RF64), AIFF (or AIFC) or FLAC file before
    the framework's reader is given the file: the encoding is one the reader handles,
    channel count, sample size and sample rate are sane, every chunk or metadata block
    lies inside the file, and for WAV and AIFF the file really holds the audio data
    that the header announces. Throws ToolError with a one-line reason.
    `checkInterrupt` is called between chunks. */
AudioFileHeader readAudioFileHeader (const juce::File& file, const juce::AudioFormat& format,
                                     const std::function<void()>& checkInterrupt);

/** Decodes a whole FLAC file whose header was read by readAudioFileHeader() and throws
    ToolError when decoding reports an error, a frame disagrees with the header, the
    audio does not match the MD5 signature, or the stream holds fewer or more samples
    than the header states. Returns the number of samples decoded. Stops with
    Interrupted as soon as a signal has arrived. */
juce::int64 decodeWholeFlacFile (const juce::File& file, const AudioFileHeader& header);

} // namespace tolvane::render
