// Real-time factor of tolvane's render: ten minutes of stereo 48 kHz audio through the
// plug-in processor on one core, once end to end (24-bit WAV in, 24-bit WAV out, as the
// tool runs it) and once for the processing alone. The counter "realtime_factor" is
// audio duration / wall time. `tolvane analyze` of the same file runs in the same program,
// and the ratio of its time to the render's is printed at the end (goal: at most 1.5).

#include "Analyze.h"
#include "Options.h"
#include "Render.h"
#include "RenderEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <sched.h>

namespace
{

using namespace tolvane::render;

constexpr double sampleRate = 48000.0;
constexpr double durationSeconds = 600.0;
constexpr int blockSize = 512;

juce::File benchFolder()
{
    static const auto folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tolvane-render-bench");
        f.createDirectory();
        return f;
    }();
    return folder;
}

/** The ten-minute input, written once: the demo signal repeated. */
juce::File tenMinuteInput()
{
    const auto file = benchFolder().getChildFile ("ten-minutes.wav");
    const auto totalSamples = static_cast<juce::int64> (durationSeconds * sampleRate);

    if (file.existsAsFile())
        if (std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));
            reader != nullptr && reader->lengthInSamples == totalSamples)
            return file;

    const auto chunk = makeDemoSignal (sampleRate, static_cast<int> (10.0 * sampleRate));
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));

    for (juce::int64 written = 0; written < totalSamples; written += chunk.getNumSamples())
        writer->writeFromAudioSampleBuffer (chunk, 0, static_cast<int> (juce::jmin<juce::int64> (chunk.getNumSamples(), totalSamples - written)));

    return file;
}

/** Wall time per run of the two end-to-end benchmarks, for their ratio. */
double renderSeconds = 0.0, analyzeSeconds = 0.0;

/** Seconds of audio rendered per second of wall time since `startMs`. */
double realTimeFactor (const benchmark::State& state, double startMs)
{
    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    return durationSeconds * static_cast<double> (state.iterations()) / elapsedSeconds;
}

void BM_RenderTenMinuteStereoFile (benchmark::State& state)
{
    RenderOptions options;
    options.inputs = { tenMinuteInput() };
    options.output = benchFolder().getChildFile ("ten-minutes-out.wav");
    options.overwrite = true;
    options.blockSize = blockSize;
    const auto jobs = planRender (options);
    double toolFactor = 0.0;

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (auto _ : state)
        toolFactor = renderFile (jobs.front(), options, false).realTimeFactor;

    state.counters["realtime_factor"] = realTimeFactor (state, start);
    state.counters["tool_reported_factor"] = toolFactor;
    renderSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0 / static_cast<double> (state.iterations());
    options.output->deleteFile();
}

// The same file through `tolvane analyze` with a plot: read once, the processor once,
// readings before and after.
void BM_AnalyzeTenMinuteStereoFile (benchmark::State& state)
{
    AnalyzeOptions options;
    options.processing.inputs = { tenMinuteInput() };
    options.processing.blockSize = blockSize;
    options.processing.overwrite = true;
    options.plotDir = benchFolder();
    const auto jobs = planAnalyze (options);

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (auto _ : state)
    {
        FileAnalysis analysis;
        analysis.job = jobs.front();
        analyzeFile (analysis, options, false);
        writePlot (analysis, options);
        benchmark::DoNotOptimize (formatReport (analysis, options));
    }

    state.counters["realtime_factor"] = realTimeFactor (state, start);
    analyzeSeconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0 / static_cast<double> (state.iterations());
}

void BM_ProcessTenMinutesStereo (benchmark::State& state)
{
    RenderEngine engine;
    EngineSettings settings;
    settings.layout = juce::AudioChannelSet::stereo();
    settings.sampleRate = sampleRate;
    settings.blockSize = blockSize;
    engine.configure (settings);

    const auto source = makeDemoSignal (sampleRate, static_cast<int> (10.0 * sampleRate));
    juce::AudioBuffer<float> block (2, blockSize);
    const auto totalBlocks = static_cast<juce::int64> (durationSeconds * sampleRate) / blockSize;

    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (auto _ : state)
    {
        int offset = 0;

        for (juce::int64 i = 0; i < totalBlocks; ++i)
        {
            if (offset + blockSize > source.getNumSamples())
                offset = 0;

            block.copyFrom (0, 0, source, 0, offset, blockSize);
            block.copyFrom (1, 0, source, 1, offset, blockSize);
            engine.process (block);
            offset += blockSize;
        }

        benchmark::DoNotOptimize (block.getReadPointer (0)[0]);
    }

    state.counters["realtime_factor"] = realTimeFactor (state, start);
}

BENCHMARK (BM_RenderTenMinuteStereoFile)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_ProcessTenMinutesStereo)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();
BENCHMARK (BM_AnalyzeTenMinuteStereoFile)->Unit (benchmark::kSecond)->Iterations (1)->UseRealTime();

} // namespace

int main (int argc, char** argv)
{
    // One core: the render runs on one thread; pin it so that the figure is per core.
    cpu_set_t cpus;
    CPU_ZERO (&cpus);
    CPU_SET (0, &cpus);
    sched_setaffinity (0, sizeof (cpus), &cpus);

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (renderSeconds > 0.0 && analyzeSeconds > 0.0)
        std::printf ("ratio analyze/render %.2f (goal: at most 1.5)\n", analyzeSeconds / renderSeconds);
    return 0;
}
