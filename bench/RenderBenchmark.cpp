// Real-time factor of tolvane's render: ten minutes of stereo 48 kHz audio through the
// plug-in processor on one thread, end to end as the tool runs it (24-bit WAV in and out,
// and 24-bit FLAC in and out, where decoding and encoding weigh more), and the processing
// alone. Each case runs three times. "realtime_factor" is audio duration / CPU time of the
// rendering thread, the figure per core; "wall_realtime_factor" is audio duration / wall
// time, which other load on the machine lowers. `tolvane analyze` of the same WAV file (read
// once, the processor once, readings before and after, and the plot) runs in the same
// program, and the ratio of its CPU time to the render's is printed at the end (goal: at
// most 1.5).

#include "Analyze.h"
#include "Options.h"
#include "Render.h"
#include "RenderEngine.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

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

/** The ten-minute input, written once: the demo signal repeated, as 24-bit WAV or FLAC. */
juce::File tenMinuteInput (bool flac = false)
{
    const auto file = benchFolder().getChildFile (flac ? "ten-minutes.flac" : "ten-minutes.wav");
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flacFormat;
    juce::AudioFormat& format = flac ? static_cast<juce::AudioFormat&> (flacFormat) : wav;
    const auto totalSamples = static_cast<juce::int64> (durationSeconds * sampleRate);

    if (file.existsAsFile())
        if (std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
            reader != nullptr && reader->lengthInSamples == totalSamples)
            return file;

    const auto chunk = makeDemoSignal (sampleRate, static_cast<int> (10.0 * sampleRate));
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));

    for (juce::int64 written = 0; written < totalSamples; written += chunk.getNumSamples())
        writer->writeFromAudioSampleBuffer (chunk, 0, static_cast<int> (juce::jmin<juce::int64> (chunk.getNumSamples(), totalSamples - written)));

    return file;
}

/** CPU time of the calling thread, in seconds. */
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

/** The fastest run's thread CPU seconds of the WAV render and of the analysis, for their ratio. */
double renderCpuSeconds = std::numeric_limits<double>::max();
double analyzeCpuSeconds = std::numeric_limits<double>::max();

struct Start
{
    double wallMs = juce::Time::getMillisecondCounterHiRes();
    double cpuSeconds = threadCpuSeconds();
};

/** Both factors since `start`: audio seconds per CPU second of this thread, and per wall second. */
void setRealTimeFactors (benchmark::State& state, const Start& start)
{
    const auto audioSeconds = durationSeconds * static_cast<double> (state.iterations());
    state.counters["realtime_factor"] = audioSeconds / (threadCpuSeconds() - start.cpuSeconds);
    state.counters["wall_realtime_factor"] = audioSeconds / ((juce::Time::getMillisecondCounterHiRes() - start.wallMs) / 1000.0);
}

void BM_RenderTenMinuteStereoFile (benchmark::State& state, bool flac)
{
    RenderOptions options;
    options.inputs = { tenMinuteInput (flac) };
    options.output = benchFolder().getChildFile (flac ? "ten-minutes-out.flac" : "ten-minutes-out.wav");
    options.overwrite = true;
    options.blockSize = blockSize;
    const auto jobs = planRender (options);
    double toolFactor = 0.0;

    const Start start;

    for (auto _ : state)
        toolFactor = renderFile (jobs.front(), options, false).realTimeFactor;

    setRealTimeFactors (state, start);
    state.counters["tool_reported_factor"] = toolFactor;

    if (! flac)
        renderCpuSeconds = std::min (renderCpuSeconds, (threadCpuSeconds() - start.cpuSeconds) / static_cast<double> (state.iterations()));
    options.output->deleteFile();
}

// The same WAV file through `tolvane analyze` with a plot.
void BM_AnalyzeTenMinuteStereoFile (benchmark::State& state)
{
    AnalyzeOptions options;
    options.processing.inputs = { tenMinuteInput() };
    options.processing.blockSize = blockSize;
    options.processing.overwrite = true;
    options.plotDir = benchFolder();
    const auto jobs = planAnalyze (options);

    const Start start;

    for (auto _ : state)
    {
        FileAnalysis analysis;
        analysis.job = jobs.front();
        analyzeFile (analysis, options, false);
        writePlot (analysis, options);
        benchmark::DoNotOptimize (formatReport (analysis, options));
    }

    setRealTimeFactors (state, start);
    analyzeCpuSeconds = std::min (analyzeCpuSeconds, (threadCpuSeconds() - start.cpuSeconds) / static_cast<double> (state.iterations()));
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

    const Start start;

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

    setRealTimeFactors (state, start);
}

BENCHMARK_CAPTURE (BM_RenderTenMinuteStereoFile, wav24, false)->Unit (benchmark::kSecond)->Iterations (1)->Repetitions (3);
BENCHMARK_CAPTURE (BM_RenderTenMinuteStereoFile, flac24, true)->Unit (benchmark::kSecond)->Iterations (1)->Repetitions (3);
BENCHMARK (BM_ProcessTenMinutesStereo)->Unit (benchmark::kSecond)->Iterations (1)->Repetitions (3);
BENCHMARK (BM_AnalyzeTenMinuteStereoFile)->Unit (benchmark::kSecond)->Iterations (1)->Repetitions (3);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (renderCpuSeconds < std::numeric_limits<double>::max() && analyzeCpuSeconds < std::numeric_limits<double>::max())
        std::printf ("ratio analyze/render (CPU time, fastest runs) %.2f (goal: at most 1.5)\n", analyzeCpuSeconds / renderCpuSeconds);

    return 0;
}
