/*
 * Plans and runs `tolvane render`, and provides the block-by-block pass that other commands share.
 * runRender calls planRender, which checks every input through planInput and every output before
 * anything is written, then renders the jobs one by one with renderFile. renderFile streams a file
 * through processFile into a temporary output and measures the stereo side signal on the way.
 * formatSummary then prints the summary line. The same file also builds the `info` text and the
 * `demo` signal and file.
 */
#include "Render.h"

#include "AudioFiles.h"
#include "Interrupt.h"
#include "Progress.h"
#include "RenderEngine.h"
#include "SideMeter.h"
#include "ToolError.h"

#include "core/ParameterFactory.h"
#include "core/Version.h"
#include "dsp/LinearPhaseDesign.h"

#include <iostream>
#include <set>

namespace tolvane::render
{

namespace
{

std::string name (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Turns 1-based channel numbers into one flag per channel; a repeated number sets the same flag
// again, and an empty list leaves every channel non-LFE. E.g. six channels with --lfe 4 set only
// index 3, leaving five non-LFE channels.
std::vector<bool> lfeFlagsFor (const std::vector<int>& channels, const RenderJob& job)
{
    std::vector<bool> flags (static_cast<size_t> (job.numChannels), false);

    for (const auto channel : channels)
    {
        // Numbers past the file's channel count are refused here, before they index the flags.
        if (channel > job.numChannels)
            throw UsageError ("--lfe " + std::to_string (channel) + ": " + name (job.input) + " has only "
                              + std::to_string (job.numChannels) + " channel" + (job.numChannels == 1 ? "" : "s"));

        flags[static_cast<size_t> (channel - 1)] = true;
    }

    const auto nonLfe = std::count (flags.begin(), flags.end(), false);

    // E.g. a stereo file with --lfe 2 would keep one non-LFE channel and is refused.
    if (nonLfe < 2)
        throw UsageError ("--lfe: " + name (job.input)
                          + " would keep fewer than two non-LFE channels; the audio processor requires two or more "
                            "channels to remain as non-LFE");

    return flags;
}

} // namespace

juce::String displayName (const juce::File& file)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    return file.isAChildOf (cwd) ? file.getRelativePathFrom (cwd) : file.getFullPathName();
}

float frequencyOf (const RenderOptions& options)
{
    return options.frequency.value_or (brellis::ParameterFactory::defaultFrequency);
}

float intensityOf (const RenderOptions& options)
{
    return options.intensity.value_or (brellis::ParameterFactory::defaultIntensity);
}

// Only the input fields, layout and LFE flags are filled in; the output and output bit depth are
// set by planRender.
RenderJob planInput (const juce::File& input, const RenderOptions& options)
{
    RenderJob job;
    job.input = input;

    // The whole file is checked here at planning time, so a bad input fails before any output is
    // started.
    const auto reader = openInput (input, InputCheck::wholeFile);
    job.numChannels = static_cast<int> (reader->numChannels);
    job.sampleRate = reader->sampleRate;
    job.length = reader->lengthInSamples;
    job.inputBits = static_cast<int> (reader->bitsPerSample);
    job.inputIsFloat = reader->usesFloatingPointData;

    // A named layout must have exactly the file's channel count; without --layout the default for
    // that count is used.
    if (options.layoutName.has_value())
    {
        job.layout = *channelSetFromName (*options.layoutName, job.numChannels);

        if (job.layout.size() != job.numChannels)
            throw UsageError ("--layout " + options.layoutName->toStdString() + " has "
                              + std::to_string (job.layout.size()) + " channels but " + name (input) + " has "
                              + std::to_string (job.numChannels));
    }
    else
        job.layout = defaultChannelSet (job.numChannels);

    // LFE flags stay unset unless --lfe was given, and the processor then keeps its own flags.
    if (options.lfeChannels.has_value())
        job.lfeFlags = lfeFlagsFor (*options.lfeChannels, job);

    return job;
}

std::vector<RenderJob> planRender (const RenderOptions& options)
{
    std::vector<RenderJob> jobs;

    // The output folder is checked once, up front, so no input is planned against a missing
    // folder.
    if (options.outputDir.has_value() && ! options.outputDir->isDirectory())
        throw ToolError (name (*options.outputDir) + ": cannot write here, no such folder");

    for (const auto& input : options.inputs)
    {
        auto job = planInput (input, options);
        // -o names the output directly; otherwise the output is the input's file name inside
        // --out-dir.
        job.output = options.output.has_value() ? *options.output : options.outputDir->getChildFile (input.getFileName());
        checkOutputName (job.output);

        // The output bit depth comes from the output file's format together with the input's bit
        // depth and whether the input is floating point.
        job.outputBits = outputBitDepth (*formatForFile (job.output), job.inputBits, job.inputIsFloat);
        checkFormatCanHold (job.output, job.sampleRate, job.numChannels, job.outputBits);

        jobs.push_back (job);
    }

    // This second pass runs once every output is known. An output may not coincide with any input,
    // its own included. Comparing only with earlier jobs (j < i) checks each pair of outputs once
    // and reports the later one.
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        for (const auto& other : jobs)
            if (isSameFile (jobs[i].output, other.input))
                throw ToolError (name (jobs[i].output) + ": the output would replace an input file");

        for (size_t j = 0; j < i; ++j)
            if (isSameFile (jobs[i].output, jobs[j].output))
                throw ToolError (name (jobs[i].output) + ": two inputs would be written to this one output");

        // The existing-file and overwrite check comes last, after all name clashes have been ruled
        // out.
        checkOutputDestination (jobs[i].output, options.overwrite);
    }

    return jobs;
}

double processFile (const RenderJob& job, const RenderOptions& options, bool showProgress, ProcessingListener& listener)
{
    // Only the header is checked here, since planInput has already checked the whole file.
    const auto reader = openInput (job.input, InputCheck::header);

    RenderEngine engine;
    EngineSettings settings;
    settings.layout = job.layout;
    settings.sampleRate = job.sampleRate;
    settings.blockSize = options.blockSize;
    settings.frequency = options.frequency;
    settings.intensity = options.intensity;
    settings.solo = options.solo;
    settings.method = options.method;
    settings.lfeFlags = job.lfeFlags;
    engine.configure (settings);
    // The listener sees the engine once it is configured and before the first block.
    listener.configured (engine);

    // One buffer is reused for every block; the input and output views below alias its channel
    // memory without copying.
    juce::AudioBuffer<float> block (job.numChannels, options.blockSize);
    ProgressDisplay progress (showProgress, job.input.getFileName(), job.length, job.sampleRate);
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    // Output sample n + latency is input sample n: silence is fed after the input's end,
    // and the first latency samples of output are dropped.
    const auto latency = static_cast<juce::int64> (engine.latency());
    // The loop runs past the input by the latency. E.g. length 1000, latency 300 and block 512
    // give three blocks. The first reads 512 samples and drops 300 outputs, the second reads 488
    // and zero-fills 24, and the third is all silence. The outputs 212 + 512 + 276 add up to
    // exactly 1000.
    const auto total = job.length + latency;

    for (juce::int64 position = 0; position < total;)
    {
        throwIfInterrupted();

        const auto count = static_cast<int> (juce::jmin<juce::int64> (options.blockSize, total - position));
        // fromFile is how much of this block still lies inside the file, from the full count down
        // to zero once only padding remains.
        const auto fromFile = static_cast<int> (juce::jlimit<juce::int64> (0, count, job.length - position));

        if (fromFile > 0 && ! reader->read (&block, 0, fromFile, position, true, true))
            throw ToolError (name (job.input) + ": read error at sample " + std::to_string (position));

        // Zeroes the block's tail beyond the file's end; on blocks fully inside the file this
        // clears nothing.
        for (int channel = 0; channel < job.numChannels; ++channel)
            block.clear (channel, fromFile, count - fromFile);

        if (fromFile > 0)
        {
            // This view covers only samples read from the file, so beforeProcessing never sees the
            // silent padding.
            juce::AudioBuffer<float> input (block.getArrayOfWritePointers(), job.numChannels, fromFile);
            listener.beforeProcessing (input, fromFile);
        }

        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), job.numChannels, count);
        engine.process (view);

        // dropped counts this block's leading outputs that still fall within the latency, which
        // lie entirely in the first blocks.
        const auto dropped = static_cast<int> (juce::jlimit<juce::int64> (0, count, latency - position));

        if (dropped < count)
        {
            // This view starts at sample `dropped`, so afterProcessing receives only outputs
            // aligned with input samples.
            juce::AudioBuffer<float> output (block.getArrayOfWritePointers(), job.numChannels, dropped, count - dropped);
            listener.afterProcessing (output, count - dropped);
        }

        // Checked after every block, so a run whose signal path was renewed is abandoned rather
        // than finished.
        if (engine.hasRenewedSinceConfigured())
            throw ToolError ("the processor renewed its signal path during the run; nothing was written");

        position += count;
        // Progress is capped at the input length because the padding is not part of the file.
        progress.update (juce::jmin (position, job.length));
    }

    progress.clear();
    // Only the read, process and listener loop is timed, not the engine setup.
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

RenderResult renderFile (const RenderJob& job, const RenderOptions& options, bool showProgress)
{
    // The writer belongs to the pending output; nothing reaches the final path until commit().
    PendingOutputFile output (job.output, options.overwrite);
    auto& writer = output.createWriter (job.sampleRate, job.numChannels, job.outputBits);

    // Measures the side below the crossover on the way in and out (stereo only) and
    // writes the processed blocks.
    struct Writing : ProcessingListener
    {
        // Side is measured only for stereo files, and both meters use the crossover frequency the
        // processor runs with.
        Writing (const RenderJob& j, const RenderOptions& options, juce::AudioFormatWriter& w)
            : job (j), writer (w), measureSide (j.numChannels == 2),
              sideIn (j.sampleRate, frequencyOf (options)), sideOut (j.sampleRate, frequencyOf (options))
        {
        }

        void beforeProcessing (const juce::AudioBuffer<float>& block, int count) override
        {
            if (measureSide)
                sideIn.add (block, count);
        }

        void afterProcessing (const juce::AudioBuffer<float>& block, int count) override
        {
            if (measureSide)
                sideOut.add (block, count);

            // Writing happens inside the listener, so the output streams out block by block as
            // processFile produces it.
            if (! writer.writeFromAudioSampleBuffer (block, 0, count))
                throw ToolError (name (job.output) + ": writing failed (is the disk full?)");
        }

        const RenderJob& job;
        juce::AudioFormatWriter& writer;
        const bool measureSide;
        SideMeter sideIn, sideOut;
    } writing (job, options, writer);

    const auto elapsedSeconds = processFile (job, options, showProgress, writing);

    // finishWriting is told the input length, which equals the number of samples the listener
    // wrote.
    output.finishWriting (job.length);
    // An interrupt that arrives after the last block is still honoured before the output is moved
    // into place.
    throwIfInterrupted();
    output.commit();

    RenderResult result;
    result.seconds = static_cast<double> (job.length) / job.sampleRate;
    // A zero elapsed time yields a factor of zero instead of a division by zero.
    result.realTimeFactor = elapsedSeconds > 0.0 ? result.seconds / elapsedSeconds : 0.0;

    if (writing.measureSide)
        result.sideReductionDb = SideMeter::reductionDb (writing.sideIn, writing.sideOut);

    return result;
}

juce::String formatSummary (const RenderJob& job, const RenderOptions& options, const RenderResult& result)
{
    auto line = displayName (job.input) + " -> " + displayName (job.output) + ": " + formatDuration (result.seconds)
              + ", " + juce::String (juce::roundToInt (job.sampleRate)) + " Hz, " + juce::String (job.numChannels)
              + " ch, " + juce::String (result.realTimeFactor, 1) + "x real time";

    if (job.numChannels == 2)
    {
        const auto frequency = juce::String (frequencyOf (options), 1) + " Hz";

        // Three cases: no value means no side signal was found, a value at the meter's maximum is
        // shown as "over" that bound, and anything else is shown to one decimal.
        if (! result.sideReductionDb.has_value())
            line << ", no side signal below " << frequency;
        else if (*result.sideReductionDb >= SideMeter::maximumReductionDb)
            line << ", side below " << frequency << " fell over " << juce::String (SideMeter::maximumReductionDb, 0) << " dB";
        else
            line << ", side below " << frequency << " fell " << juce::String (*result.sideReductionDb, 1) << " dB";
    }

    return line;
}

int runRender (const RenderOptions& options)
{
    const auto jobs = planRender (options);
    // The bar is drawn only when --quiet is absent and standard error is a terminal; piped output
    // gets summaries only.
    const auto showProgress = ! options.quiet && standardErrorIsTerminal();

    for (const auto& job : jobs)
    {
        const auto result = renderFile (job, options, showProgress);
        // Each summary line is printed as soon as its file is done, so an error in a later file
        // leaves the earlier lines shown.
        std::cout << formatSummary (job, options, result) << std::endl;
    }

    return exitOk;
}

juce::String infoText()
{
    const auto processor = RenderEngine::createProcessor();
    juce::String text;
    text << processor->getName() << " " << processor->getVersion() << "\n";
    text << "Parameters (name: range, default):\n";

    // Only ranged parameters are listed; any other kind is skipped.
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        // 1024 is the maximum string length handed to the parameter's text conversion.
        const auto defaultText = ranged->getText (ranged->getDefaultValue(), 1024);
        const auto label = ranged->getLabel();
        const auto unit = label.isEmpty() ? juce::String() : " " + label;
        text << "  " << ranged->getName (1024) << ": ";

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            juce::StringArray distinct;

            // Choice names are de-duplicated for display, while the count printed before them
            // still counts every entry.
            for (const auto& choiceName : choice->choices)
                distinct.addIfNotAlreadyThere (choiceName);

            text << choice->choices.size() << " choices (" << distinct.joinIntoString (", ") << "), default "
                 << defaultText << "\n";
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            // For a boolean, the texts at normalised 0 and 1 name its two states.
            text << ranged->getText (0.0f, 1024) << " or " << ranged->getText (1.0f, 1024) << ", default "
                 << defaultText << "\n";
        }
        else
        {
            const auto& range = ranged->getNormalisableRange();
            // The range is printed as the parameter's own text at the normalised ends 0 and 1,
            // with the unit label appended when there is one.
            text << ranged->getText (0.0f, 1024) << " to " << ranged->getText (1.0f, 1024) << unit << ", default "
                 << defaultText << unit << "\n";
            juce::ignoreUnused (range);
        }
    }

    text << "Methods (--method): summing (no latency), linear-phase (no phase shift, "
         << juce::String (juce::roundToInt (brellis::LinearPhaseDesign::latencySeconds * 1000.0))
         << " ms latency, compensated in the output)\n";
    return text;
}

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    // The fade lasts 20 ms and at least one sample, e.g. 960 samples at 48 kHz.
    const auto fade = juce::jmax (1, juce::roundToInt (0.02 * sampleRate));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        // A wide low end: a 45 Hz tone with the right channel 135 degrees behind and a
        // 35 Hz tone in opposite polarity, plus a centred 60 Hz pulse every half second.
        const auto pulse = 0.25 * std::exp (-std::fmod (t, 0.5) * 12.0) * std::sin (twoPi * 60.0 * t);
        const auto lowLeft = 0.3 * std::sin (twoPi * 45.0 * t) + 0.12 * std::sin (twoPi * 35.0 * t) + pulse;
        // 0.75 pi radians is the 135-degree lag on the right channel's 45 Hz tone.
        const auto lowRight = 0.3 * std::sin (twoPi * 45.0 * t - 0.75 * juce::MathConstants<double>::pi)
                            - 0.12 * std::sin (twoPi * 35.0 * t) + pulse;
        // A wide top: different tones on each side.
        const auto highLeft = 0.06 * std::sin (twoPi * 2500.0 * t) + 0.04 * std::sin (twoPi * 5200.0 * t);
        const auto highRight = 0.06 * std::sin (twoPi * 2750.0 * t) + 0.04 * std::sin (twoPi * 4800.0 * t);
        // The gain ramps linearly at both ends, e.g. with a 960-sample fade sample 480 has gain
        // 0.5, and the first and last samples are silent.
        const auto gain = juce::jmin (1.0, juce::jmin (i, numSamples - 1 - i) / static_cast<double> (fade));

        audio.setSample (0, i, static_cast<float> (gain * (lowLeft + highLeft)));
        audio.setSample (1, i, static_cast<float> (gain * (lowRight + highRight)));
    }

    return audio;
}

void writeDemo (const DemoOptions& options)
{
    // The name is checked before the signal is generated, so a bad name fails quickly.
    checkOutputName (options.output);
    constexpr double sampleRate = 48000.0;
    // E.g. 10 s at 48 kHz gives 480000 samples.
    const auto numSamples = juce::roundToInt (options.seconds * sampleRate);
    const auto audio = makeDemoSignal (sampleRate, numSamples);

    PendingOutputFile output (options.output, options.overwrite);
    auto& writer = output.createWriter (sampleRate, 2, 24);

    if (! writer.writeFromAudioSampleBuffer (audio, 0, numSamples))
        throw ToolError (name (options.output) + ": writing failed (is the disk full?)");

    output.finishWriting (numSamples);
    throwIfInterrupted();
    output.commit();
    std::cout << displayName (options.output) << ": " << formatDuration (options.seconds)
              << " stereo demo, 48000 Hz, 24-bit (wide low end at 35 and 45 Hz, wide top)" << std::endl;
}

} // namespace tolvane::render
