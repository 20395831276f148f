// Editor-side cost of the display data path: what the message thread spends on one
// second of captured audio, and what the taps add to the audio thread.

#include "analysis/AudioTap.h"
#include "analysis/LevelMeterKernel.h"
#include "analysis/SpectrumAnalyzer.h"
#include "analysis/TapReader.h"
#include "bridge/WidthAnalyzer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <ctime>

namespace
{

using namespace brellis;

constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr int hostBlockSize = 512;
constexpr int samplesPerRead = 1600; // one read every second refresh of a 60 Hz display

void prepareStereoTap (AudioTap& tap)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    tap.setBusesLayout (layout);
    tap.prepareToPlay (sampleRate, hostBlockSize);
}

juce::AudioBuffer<float> makeNoise (int channels, int samples)
{
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

/** The reader's view of a tap, without the bridge. */
class DirectSource : public AudioTapSource
{
public:
    explicit DirectSource (AudioTap& t) : tap (t) {}
    juce::Uuid id() const override { return tap.getID(); }
    int readableSize() const override { return tap.getReadableSize(); }
    int numChannels() const override { return tap.getNumChannels(); }
    Publisher<int>& numChannelsPublisher() override { return counts; }
    double sampleRate() const override { return tap.getTapSampleRate(); }
    bool readAndDiscardAudioSamples (juce::AudioBuffer<float>& b) override { return tap.readAndDiscardAudioSamples (b); }
    void discardAudioSamples (int n) override { tap.discardAudioSamples (n); }

private:
    AudioTap& tap;
    Publisher<int> counts;
};

// Audio thread: one host block into a tap (the ring keeps overflowing: nobody reads).
void BM_AudioTapWriteBlock (benchmark::State& state)
{
    AudioTap tap (1.0f);
    prepareStereoTap (tap);
    auto block = makeNoise (numChannels, hostBlockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        tap.processBlock (block, midi);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * hostBlockSize);
}
BENCHMARK (BM_AudioTapWriteBlock);

/** CPU time of the calling thread, in seconds. */
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

// Message thread: one second of stereo audio at 48 kHz through the tap reader, the
// spectrum analyser (order 13: about 11.7 frames, each two 8192-point FFTs) and the
// editor's own level kernel (peak and RMS per read, posted once to the message loop and
// animated there, and the meter reading its three values at 30 Hz). The kernel runs on
// a clock that each read moves on by 1/30 s, so its holds and falls are those of a real
// second. The captured audio is written into the tap as the audio thread would; that part
// is measured above and is a small share of this one.
// core_percent: CPU time of this thread per second of audio, as a percentage of one core.
void BM_AnalyseOneSecondOfStereoAt48k (benchmark::State& state)
{
    AudioTap tap (1.0f);
    prepareStereoTap (tap);
    TapReader reader (std::make_shared<DirectSource> (tap));

    SpectrumAnalyzer analyzer (numChannels, 13);

    struct CountFrames : SpectrumAnalyzer::IListener
    {
        void onAnalysisFrame (SpectrumAnalyzer*, const SpectrumData& frame) override
        {
            ++frames;
            benchmark::DoNotOptimize (frame.getReadPointer (0)[100]);
        }
        long frames = 0;
    } frameCounter;
    analyzer.addListener (&frameCounter);

    double now = 1000.0;
    LevelMeterKernel levels (reader, [&now] { return now; });
    auto analyse = reader.audioBufferPublisher().subscribe ([&] (const juce::AudioBuffer<float>& buffer) { analyzer.addSamples (buffer); });
    std::vector<float> peaks, rms, holds;

    auto audio = makeNoise (numChannels, samplesPerRead);
    juce::MidiBuffer midi;
    const int readsPerSecond = static_cast<int> (sampleRate) / samplesPerRead; // 30
    auto* messageManager = juce::MessageManager::getInstance();

    const auto cpuStart = threadCpuSeconds();

    for (auto _ : state)
    {
        for (int r = 0; r < readsPerSecond; ++r)
        {
            for (int pos = 0; pos < samplesPerRead; pos += 400)
            {
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, pos, 400);
                tap.processBlock (block, midi);
            }

            now += 1.0 / readsPerSecond;
            reader.update (1024);

            // The kernel's posted readings, then the meter's frame.
            bool delivered = false;
            juce::MessageManager::callAsync ([&delivered] { delivered = true; });

            while (! delivered)
                messageManager->runDispatchLoopUntil (0);

            levels.readLevelsDB (peaks, rms, holds);
            benchmark::DoNotOptimize (peaks.data());
            benchmark::DoNotOptimize (holds.data());
        }
    }

    // CPU time of this thread per simulated second, as a percentage of one core.
    state.counters["core_percent"] = 100.0 * (threadCpuSeconds() - cpuStart) / static_cast<double> (state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter (static_cast<double> (frameCounter.frames) / static_cast<double> (state.iterations()));
}
BENCHMARK (BM_AnalyseOneSecondOfStereoAt48k)->Unit (benchmark::kMillisecond);

// One analysis frame alone: two 8192-point FFTs with windowing and magnitudes.
void BM_SpectrumFrameStereoOrder13 (benchmark::State& state)
{
    SpectrumAnalyzer analyzer (numChannels, 13);
    const auto hop = makeNoise (numChannels, 4096);
    analyzer.addSamples (hop);

    for (auto _ : state)
    {
        analyzer.addSamples (hop); // exactly one frame per call from here on
        benchmark::DoNotOptimize (analyzer.getSpectrum().getReadPointer (0)[1]);
    }
}
BENCHMARK (BM_SpectrumFrameStereoOrder13)->Unit (benchmark::kMicrosecond);

/** Buffers handed out as a tap reader publishes them. */
class PublishedBuffers : public AudioBufferProvider
{
public:
    std::optional<int> numChannels() const override { return channels; }
    Publisher<int>* numChannelsPublisher() override { return nullptr; }
    std::optional<double> sampleRate() const override { return ::sampleRate; }
    Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return buffers.getPublisher(); }
    const juce::AudioBuffer<float>& currentAudioBuffer() const override { return buffers.get(); }
    bool isActive() const override { return true; }

    int channels = ::numChannels;
    ObservableValue<juce::AudioBuffer<float>> buffers;
};

// Message thread: the width analysis of one second of stereo noise at 48 kHz, read as the
// taps are (30 reads of 1600 samples of input and of output): the low-band correlation
// of both (an LR4 low-pass per channel and the averages) and the input's side spectrum
// (about 11.7 frames of one 8192-point FFT of the side signal). Arg: 1 with the side
// spectrum (the width curve shown), 0 without.
void BM_WidthAnalysisOneSecondOfStereoAt48k (benchmark::State& state)
{
    PublishedBuffers input, output;
    WidthAnalyzer width ({ input, output, [] { return 100.0f; }, [] { return std::vector<bool> (numChannels, false); } });
    width.setSideSpectrumEnabled (state.range (0) != 0);

    long frames = 0;
    auto counting = width.spectrumPublisher().subscribe ([&frames] (const SpectrumFrame&) { ++frames; });

    const auto audio = makeNoise (numChannels, samplesPerRead);
    const int readsPerSecond = static_cast<int> (sampleRate) / samplesPerRead; // 30
    const auto cpuStart = threadCpuSeconds();

    for (auto _ : state)
    {
        for (int r = 0; r < readsPerSecond; ++r)
        {
            input.buffers.set (audio);
            output.buffers.set (audio);
            benchmark::DoNotOptimize (width.readings());
        }
    }

    state.counters["core_percent"] = 100.0 * (threadCpuSeconds() - cpuStart) / static_cast<double> (state.iterations());
    state.counters["frames_per_s"] = static_cast<double> (frames) / static_cast<double> (state.iterations());
}
BENCHMARK (BM_WidthAnalysisOneSecondOfStereoAt48k)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the taps are framework processors
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
