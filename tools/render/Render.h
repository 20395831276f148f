#pragma once

#include "Options.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace tolvane::render
{

/** One input file checked and paired with its output, before anything is written. */
struct RenderJob
{
    juce::File input, output;
    juce::AudioChannelSet layout;
    std::optional<std::vector<bool>> lfeFlags;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 length = 0;
    int inputBits = 0;
    bool inputIsFloat = false;
    int outputBits = 0;
};

/** Checks every input and output of the command before any file is rendered; throws
    ToolError (or UsageError) with a one-line reason for the first problem. */
std::vector<RenderJob> planRender (const RenderOptions& options);

/** Checks one input (the whole file) and chooses its layout and LFE flags from the
    options; the output fields stay empty. Throws like planRender(). */
RenderJob planInput (const juce::File& input, const RenderOptions& options);

/** A file's name relative to the working folder when it lies inside it, else its full path. */
juce::String displayName (const juce::File& file);

/** The crossover frequency and intensity the processor runs with. */
float frequencyOf (const RenderOptions& options);
float intensityOf (const RenderOptions& options);

class RenderEngine;

/** Receives the blocks of one pass of a file through the processor. */
class ProcessingListener
{
public:
    virtual ~ProcessingListener() = default;

    /** The processor is set up for the file; no block has run yet. */
    virtual void configured (RenderEngine&) {}

    /** A block as read from the file, then the same block as the processor left it. */
    virtual void beforeProcessing (const juce::AudioBuffer<float>&, int /*numSamples*/) {}
    virtual void afterProcessing (const juce::AudioBuffer<float>&, int numSamples) = 0;
};

/** Reads the job's input once, block by block, through a fresh processor set up with the
    options, with the progress bar when asked for. The processor's latency is compensated:
    as many samples of silence follow the input, and as many leading output samples are
    dropped, so the listener's output is aligned with the input and exactly as long. Throws ToolError (a read error, the
    processor renewing its signal path) or Interrupted. Returns the wall time in seconds. */
double processFile (const RenderJob& job, const RenderOptions& options, bool showProgress, ProcessingListener& listener);

struct RenderResult
{
    double seconds = 0.0;         // duration of the audio
    double realTimeFactor = 0.0;  // audio duration / wall time of the render loop
    std::optional<double> sideReductionDb; // stereo only
};

/** Renders one file through the processor into a temporary file and moves it into
    place. Throws ToolError or Interrupted; either way no partial output remains. */
RenderResult renderFile (const RenderJob& job, const RenderOptions& options, bool showProgress);

/** The summary line printed after each file. */
juce::String formatSummary (const RenderJob& job, const RenderOptions& options, const RenderResult& result);

/** `tolvane render`: plans, renders each file and prints its summary line on standard
    output. Returns the exit code. */
int runRender (const RenderOptions& options);

/** `tolvane info`: product, version and each parameter with range, default and unit. */
juce::String infoText();

/** `tolvane demo`: writes a stereo test file with a wide low end and a wide top. */
void writeDemo (const DemoOptions& options);

/** The demo signal, for the file and for the benchmark. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, int numSamples);

} // namespace tolvane::render
