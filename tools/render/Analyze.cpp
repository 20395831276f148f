/*
 * Measures how processing changes the stereo width of a signal's low end. Each input is rendered
 * once through processFile with a listener that feeds one meter the blocks before the processor
 * and another the blocks after. readWidth then turns each finished meter into a correlation plus
 * per-octave mid, side and side-to-mid readings. planAnalyze validates every input and plot
 * destination first; runAnalyze then analyses, plots, prints and checks each file in turn. The
 * --max-side check compares the post-processing side-to-mid of bands below the crossover with a
 * limit and sets the exit code.
 */
#include "Analyze.h"

#include "AudioFiles.h"
#include "Interrupt.h"
#include "Progress.h"
#include "RenderEngine.h"
#include "ToolError.h"
#include "WidthPlot.h"

#include "dsp/BandSplitter2.h"

#include <cmath>
#include <iostream>

namespace tolvane::render
{

namespace
{

std::string name (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Converts a mean square to dB with 10·log10, so 0.01 gives -20 dB. A zero or negative value gives
// minus infinity.
double decibels (double meanSquare)
{
    return meanSquare > 0.0 ? 10.0 * std::log10 (meanSquare) : -std::numeric_limits<double>::infinity();
}

// Only positive values get a plus sign: 3.04 prints as "+3.0", -2.0 as "-2.0".
juce::String signedDb (double db)
{
    return (db > 0.0 ? "+" : "") + juce::String (db, 1);
}

juce::String sideToMidText (const BandReading& band)
{
    if (! band.sideToMidDb.has_value())
        return "silent";

    // readWidth clamps ratios to ±sideToMidLimitDb, so a value at the limit means at or beyond it
    // and is shown as a bound, such as "< -120".
    if (*band.sideToMidDb <= -sideToMidLimitDb)
        return "< -" + juce::String (juce::roundToInt (sideToMidLimitDb));

    if (*band.sideToMidDb >= sideToMidLimitDb)
        return "> +" + juce::String (juce::roundToInt (sideToMidLimitDb));

    return signedDb (*band.sideToMidDb);
}

int numNonLfe (const FileAnalysis& analysis)
{
    // LFE channels are kept out of the meters, so this is the number of channels the correlation
    // was taken over.
    return analysis.job.numChannels - static_cast<int> (analysis.lfeChannels.size());
}

juce::String bandCentreText (int band)
{
    // Centres are 20·2^b, so the rows read 20, 40, 80 and on up to 1280 Hz.
    return juce::String (juce::roundToInt (octaveBands()[static_cast<size_t> (band)].centreHz)) + " Hz";
}

juce::String bandName (int band)
{
    return bandCentreText (band) + " band";
}

/** Feeds the blocks before and after the processor to the two meters. */
class Measuring : public ProcessingListener
{
public:
    // The listener holds only references, so the analysis and options must outlive the render, as
    // they do in analyzeFile.
    Measuring (FileAnalysis& target, const RenderOptions& processingOptions)
        : analysis (target), options (processingOptions)
    {
    }

    void configured (RenderEngine& engine) override
    {
        const auto flags = engine.lfeFlags();
        std::vector<int> channels;

        // Channels the engine flags as LFE go into lfeChannels as 1-based numbers and stay out of
        // both meters. Channels past the end of the flag list count as non-LFE. Both meters get
        // the same 0-based list, so before and after cover the same channels.
        for (int c = 0; c < analysis.job.numChannels; ++c)
        {
            if (static_cast<size_t> (c) < flags.size() && flags[static_cast<size_t> (c)])
                analysis.lfeChannels.push_back (c + 1);
            else
                channels.push_back (c);
        }

        analysis.meterBefore.prepare (analysis.job.sampleRate, channels, options.blockSize);
        analysis.meterAfter.prepare (analysis.job.sampleRate, channels, options.blockSize);
    }

    void beforeProcessing (const juce::AudioBuffer<float>& block, int numSamples) override
    {
        analysis.meterBefore.add (block, numSamples);
    }

    void afterProcessing (const juce::AudioBuffer<float>& block, int numSamples) override
    {
        analysis.meterAfter.add (block, numSamples);
    }

private:
    FileAnalysis& analysis;
    const RenderOptions& options;
};

// Writes one object per octave band; sideToMidDb is null for a silent band.
juce::var bandsJson (const WidthReading& reading)
{
    juce::Array<juce::var> bands;

    for (int b = 0; b < numOctaveBands; ++b)
    {
        const auto& band = octaveBands()[static_cast<size_t> (b)];
        const auto& values = reading.bands[static_cast<size_t> (b)];
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("centreHz", band.centreHz);
        object->setProperty ("lowHz", band.lowHz);
        object->setProperty ("highHz", band.highHz);
        object->setProperty ("midDb", values.midDb);   // minus infinity is written as null
        object->setProperty ("sideDb", values.sideDb);
        object->setProperty ("sideToMidDb", values.sideToMidDb.has_value() ? juce::var (*values.sideToMidDb) : juce::var());
        bands.add (juce::var (object.release()));
    }

    return bands;
}

juce::var readingJson (const WidthReading& reading)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("correlation", reading.correlation.has_value() ? juce::var (*reading.correlation) : juce::var());
    object->setProperty ("silent", reading.silent);
    object->setProperty ("bands", bandsJson (reading));
    // monoBelowHz is null both for a silent reading and when even the lowest band carries side.
    object->setProperty ("monoBelowHz", reading.monoBelowHz.has_value() ? juce::var (*reading.monoBelowHz) : juce::var());
    object->setProperty ("monoInEveryBand", reading.monoInEveryBand);
    return juce::var (object.release());
}

} // namespace

// With round set, values from 1000 Hz show one decimal in kHz (1810 gives "1.8 kHz") and lower
// ones a whole number (56.6 gives "57 Hz"). Without it, whole values drop the decimal ("100 Hz")
// and others keep one ("62.5 Hz").
juce::String hzText (double hz, bool round)
{
    if (round && hz >= 1000.0)
        return juce::String (hz / 1000.0, 1) + " kHz";

    if (round || hz == std::floor (hz))
        return juce::String (juce::roundToInt (hz)) + " Hz";

    return juce::String (hz, 1) + " Hz";
}

// A correlation of -0.003 rounds to -0.0. Adding 0.0 turns that into +0.0, so it prints as "0.00".
juce::String correlationText (const WidthReading& reading, int numNonLfeChannels)
{
    // Rounded first, so that a value just below zero does not read "-0.00".
    if (reading.correlation.has_value())
        return juce::String (std::round (*reading.correlation * 100.0) / 100.0 + 0.0, 2);

    // With no correlation, fewer than two non-LFE channels means there was nothing to correlate;
    // otherwise the input was silent.
    return numNonLfeChannels < 2 ? "n/a" : "silent";
}

// Silence is checked first because a silent reading has no monoBelowHz and a false
// monoInEveryBand, and would otherwise read "no band".
juce::String monoBelowText (const WidthReading& reading)
{
    if (reading.silent)
        return "silent";

    if (reading.monoInEveryBand)
        return "every band";

    return reading.monoBelowHz.has_value() ? hzText (*reading.monoBelowHz, true) : juce::String ("no band");
}

const std::array<OctaveBand, numOctaveBands>& octaveBands()
{
    // The table is built once, on first use. Each band spans centre/√2 to centre·√2, so neighbours
    // share an edge: the 20 Hz band covers 14.1–28.3 Hz, the 40 Hz band 28.3–56.6 Hz, and the 1280
    // Hz band ends near 1810 Hz.
    static const auto bands = []
    {
        std::array<OctaveBand, numOctaveBands> result {};

        for (int b = 0; b < numOctaveBands; ++b)
        {
            const auto centre = 20.0 * std::pow (2.0, b);
            result[static_cast<size_t> (b)] = { centre, centre / std::sqrt (2.0), centre * std::sqrt (2.0) };
        }

        return result;
    }();

    return bands;
}

WidthReading readWidth (const WidthMeter& meter, double correlationCutoffHz)
{
    WidthReading reading;
    reading.correlation = meter.lowBandCorrelation (correlationCutoffHz);
    auto monoSoFar = true;

    for (int b = 0; b < numOctaveBands; ++b)
    {
        const auto& band = octaveBands()[static_cast<size_t> (b)];
        auto& values = reading.bands[static_cast<size_t> (b)];
        const auto mid = meter.midPower (band.lowHz, band.highHz);
        const auto side = meter.sidePower (band.lowHz, band.highHz);
        values.midDb = decibels (mid);
        values.sideDb = decibels (side);

        // A band counts as sounding when mid plus side reaches the meter's silence threshold. A
        // single sounding band clears the reading's silent flag.
        if (mid + side >= WidthMeter::silentMeanSquare)
        {
            reading.silent = false;
            // Side over mid in dB: side 0.001 over mid 0.1 gives -20 dB. With no mid at all the
            // ratio reads as the upper limit, and anything beyond ±120 dB is clamped.
            const auto ratio = mid > 0.0 ? decibels (side / mid) : sideToMidLimitDb;
            values.sideToMidDb = juce::jlimit (-sideToMidLimitDb, sideToMidLimitDb, ratio);
        }

        // A silent band has no side either.
        const auto mono = ! values.sideToMidDb.has_value() || *values.sideToMidDb < -monoMarginDb;
        // Mono needs the side strictly more than 20 dB under the mid, so exactly -20 dB counts as
        // wide. monoSoFar stays true only over an unbroken run from the lowest band. If only the
        // 20 and 40 Hz bands are mono, monoBelowHz ends at 56.6 Hz.
        monoSoFar = monoSoFar && mono;

        if (monoSoFar)
            reading.monoBelowHz = band.highHz;
    }

    // When every band is silent, each one counted as mono, so the run's top edge is dropped and
    // monoInEveryBand stays false.
    if (reading.silent)
        reading.monoBelowHz.reset();
    else
        reading.monoInEveryBand = monoSoFar;

    return reading;
}

// Only bands whose top edge lies at or below the rendered frequency are checked, and the loop
// stops at the first band that reaches above it. At 120 Hz, that means the 20, 40 and 80 Hz bands,
// with top edges 28.3, 56.6 and 113.1 Hz.
std::optional<SideCheckFailure> checkMaxSide (const FileAnalysis& analysis, double maxSideDb)
{
    std::optional<SideCheckFailure> worst;

    for (int b = 0; b < numOctaveBands; ++b)
    {
        if (octaveBands()[static_cast<size_t> (b)].highHz > analysis.frequency)
            break;

        const auto& ratio = analysis.after.bands[static_cast<size_t> (b)].sideToMidDb;

        // A band fails when its side is less than maxSideDb under the mid. The highest failing
        // ratio is kept, an earlier band wins a tie, and silent bands never fail.
        if (ratio.has_value() && *ratio > -maxSideDb && (! worst.has_value() || *ratio > worst->sideToMidDb))
            worst = SideCheckFailure { b, *ratio };
    }

    return worst;
}

void writePlot (const FileAnalysis& analysis, const AnalyzeOptions& options)
{
    const auto image = drawWidthPlot (analysis);
    juce::MemoryOutputStream png;

    // Encoding into memory first means an encoding failure throws before any output file is
    // opened.
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        throw ToolError (name (plotFileFor (analysis.job.input, *options.plotDir)) + ": the plot could not be encoded");

    // Interruption is checked before the output is opened and again before commit, so an interrupt
    // during the write stops short of commit.
    throwIfInterrupted();
    PendingOutputFile output (plotFileFor (analysis.job.input, *options.plotDir), options.processing.overwrite);
    output.writeData (png.getMemoryBlock());
    throwIfInterrupted();
    output.commit();
}

juce::File plotFileFor (const juce::File& input, const juce::File& plotDir)
{
    // Only the base name is kept, so "mix.wav" and "mix.aif" both map to "mix.png"; planAnalyze
    // rejects such clashes.
    return plotDir.getChildFile (input.getFileNameWithoutExtension() + ".png");
}

std::vector<RenderJob> planAnalyze (const AnalyzeOptions& options)
{
    if (options.plotDir.has_value() && ! options.plotDir->isDirectory())
        throw ToolError (name (*options.plotDir) + ": cannot write here, no such folder");

    std::vector<RenderJob> jobs;

    for (const auto& input : options.processing.inputs)
        jobs.push_back (planInput (input, options.processing));

    if (options.plotDir.has_value())
    {
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            const auto plot = plotFileFor (jobs[i].input, *options.plotDir);

            // Each plot path is compared with every earlier one, so a clash is reported on the
            // second input that would write it.
            for (size_t j = 0; j < i; ++j)
                if (isSameFile (plot, plotFileFor (jobs[j].input, *options.plotDir)))
                    throw ToolError (name (plot) + ": two inputs would be written to this one output");

            // Every plot destination is checked here, before any file is analysed.
            checkOutputDestination (plot, options.processing.overwrite);
        }
    }

    return jobs;
}

void analyzeFile (FileAnalysis& analysis, const AnalyzeOptions& options, bool showProgress)
{
    analysis.frequency = frequencyOf (options.processing);
    analysis.intensity = intensityOf (options.processing);
    // Length in samples over the sample rate: 480000 samples at 48 kHz gives 10 s.
    analysis.seconds = static_cast<double> (analysis.job.length) / analysis.job.sampleRate;

    Measuring measuring (analysis, options.processing);
    // This single render pass feeds both meters through the Measuring callbacks.
    processFile (analysis.job, options.processing, showProgress, measuring);
    throwIfInterrupted();

    analysis.meterBefore.finish();
    analysis.meterAfter.finish();

    // The correlation is taken where the processor puts its crossover.
    const auto cutoff = brellis::BandSplitter2::limitedCutoff (analysis.frequency, analysis.job.sampleRate);
    // Both readings use the same cutoff, so their correlations can be compared directly.
    analysis.before = readWidth (analysis.meterBefore, cutoff);
    analysis.after = readWidth (analysis.meterAfter, cutoff);
}

juce::String formatReport (const FileAnalysis& analysis, const AnalyzeOptions& options)
{
    constexpr int labelWidth = 28, valueWidth = 12;
    const auto& job = analysis.job;

    // Each row is two spaces, the label padded to 28 characters, then each value right-aligned in
    // 12, so the columns line up under the "before"/"after" heading.
    const auto row = [&] (const juce::String& label, const juce::String& before, const juce::String& after)
    {
        return "  " + label.paddedRight (' ', labelWidth) + before.paddedLeft (' ', valueWidth)
             + after.paddedLeft (' ', valueWidth) + "\n";
    };

    juce::StringArray lfe;

    for (const auto channel : analysis.lfeChannels)
        lfe.add (juce::String (channel));

    juce::String text;
    text << displayName (job.input) << "\n";
    text << "  " << formatDuration (analysis.seconds) << ", " << juce::roundToInt (job.sampleRate) << " Hz, "
         << job.numChannels << " ch (" << job.layout.getDescription() << "), "
         << (lfe.isEmpty() ? juce::String ("no LFE") : "LFE ch " + lfe.joinIntoString (",")) << "\n";
    text << "  after: rendered at " << hzText (analysis.frequency, false) << ", intensity "
         << juce::String (analysis.intensity, 1) << " %\n";
    text << row ({}, "before", "after");
    text << row ("low-band correlation", correlationText (analysis.before, numNonLfe (analysis)),
                 correlationText (analysis.after, numNonLfe (analysis)));
    text << row ("side to mid (dB)", {}, {});

    // One side-to-mid row per octave band, with the centre right-aligned in 7 characters.
    for (int b = 0; b < numOctaveBands; ++b)
        text << row ("  " + bandCentreText (b).paddedLeft (' ', 7),
                     sideToMidText (analysis.before.bands[static_cast<size_t> (b)]),
                     sideToMidText (analysis.after.bands[static_cast<size_t> (b)]));

    text << row ("mono below", monoBelowText (analysis.before), monoBelowText (analysis.after));

    if (options.maxSideDb.has_value())
    {
        text << "  max side " << juce::String (*options.maxSideDb, 1) << " dB under mid below "
             << hzText (analysis.frequency, false) << ": ";

        // Only the worst band is named, with its signed ratio, as in "failed in the 40 Hz band
        // (-8.2 dB)".
        if (const auto failure = checkMaxSide (analysis, *options.maxSideDb))
            text << "failed in the " << bandName (failure->band) << " (" << signedDb (failure->sideToMidDb) << " dB)\n";
        else
            text << "passed\n";
    }

    if (options.plotDir.has_value())
        text << "  plot: " << displayName (plotFileFor (job.input, *options.plotDir)) << "\n";

    return text;
}

juce::String formatJson (const FileAnalysis& analysis, const AnalyzeOptions& options)
{
    const auto& job = analysis.job;
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("file", displayName (job.input));
    object->setProperty ("path", job.input.getFullPathName());
    object->setProperty ("seconds", analysis.seconds);
    object->setProperty ("sampleRate", job.sampleRate);
    object->setProperty ("channels", job.numChannels);
    object->setProperty ("layout", job.layout.getDescription());

    juce::Array<juce::var> lfe;

    for (const auto channel : analysis.lfeChannels)
        lfe.add (channel);

    object->setProperty ("lfeChannels", lfe);
    object->setProperty ("frequency", static_cast<double> (analysis.frequency));
    object->setProperty ("intensity", static_cast<double> (analysis.intensity));
    object->setProperty ("before", readingJson (analysis.before));
    object->setProperty ("after", readingJson (analysis.after));

    if (options.maxSideDb.has_value())
    {
        auto check = std::make_unique<juce::DynamicObject>();
        const auto failure = checkMaxSide (analysis, *options.maxSideDb);
        check->setProperty ("limitDb", *options.maxSideDb);
        check->setProperty ("passed", ! failure.has_value());
        // On a pass, bandHz and sideToMidDb are written as null.
        check->setProperty ("bandHz", failure.has_value() ? juce::var (octaveBands()[static_cast<size_t> (failure->band)].centreHz) : juce::var());
        check->setProperty ("sideToMidDb", failure.has_value() ? juce::var (failure->sideToMidDb) : juce::var());
        object->setProperty ("maxSide", juce::var (check.release()));
    }

    if (options.plotDir.has_value())
        object->setProperty ("plot", plotFileFor (job.input, *options.plotDir).getFullPathName());

    // The true flag writes the object on a single line, so each file yields one line of output.
    return juce::JSON::toString (juce::var (object.release()), true);
}

int runAnalyze (const AnalyzeOptions& options)
{
    const auto jobs = planAnalyze (options);
    // Progress is drawn only when not quiet and standard error is a terminal.
    const auto showProgress = ! options.processing.quiet && standardErrorIsTerminal();
    auto exitCode = static_cast<int> (exitOk);

    for (size_t i = 0; i < jobs.size(); ++i)
    {
        // Each file gets a fresh analysis, so no meter state carries over between inputs.
        FileAnalysis analysis;
        analysis.job = jobs[i];
        analyzeFile (analysis, options, showProgress);

        // The plot is written before the report is printed, so the report's plot line names a file
        // that has already been committed.
        if (options.plotDir.has_value())
            writePlot (analysis, options);

        // JSON mode prints one line per file; text mode separates every report after the first
        // with a blank line.
        if (options.json)
            std::cout << formatJson (analysis, options) << std::endl;
        else
            std::cout << (i > 0 ? "\n" : "") << formatReport (analysis, options) << std::flush;

        if (options.maxSideDb.has_value())
        {
            if (const auto failure = checkMaxSide (analysis, *options.maxSideDb))
            {
                std::cerr << "tolvane: " << displayName (analysis.job.input) << ": side " << signedDb (failure->sideToMidDb)
                          << " dB to mid in the " << bandName (failure->band) << " after processing (--max-side "
                          << juce::String (*options.maxSideDb, 1) << " allows " << signedDb (-*options.maxSideDb)
                          << " dB at most)" << std::endl;
                // A failure sets the exit code, but the loop goes on, so every remaining file is
                // still analysed and reported. For example, --max-side 20 is reported as allowing
                // "-20.0" dB at most.
                exitCode = exitCheckFailed;
            }
        }
    }

    return exitCode;
}

} // namespace tolvane::render
