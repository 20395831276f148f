// Editor-side cost of the display data path: what the message thread spends on one
// second of captured audio, and what the taps add to the audio thread.

#include "analysis/AudioTap.h"
#include "analysis/HoldAnimator.h"
#include "analysis/LevelMeterKernel.h"
#include "analysis/ReturnMotionAnimator.h"
#include "analysis/SpectrumAnalyzer.h"
#include "analysis/TapReader.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <limits>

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

// Message thread: one second of stereo audio at 48 kHz through the tap reader, the
// spectrum analyser (order 13: about 11.7 frames, each two 8192-point FFTs) and the
// level readings (peak and RMS per read, the four animators, and the meter reading its
// three values at 30 Hz). The captured audio is written into the tap as the audio thread
// would; that part is measured above and is a small share of this one.
// core_percent: time spent per second of audio, as a percentage of one core.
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

    // The level kernel's chain, fed synchronously (the kernel posts once more to the
    // message loop between computing the levels and animating them).
    Publisher<std::vector<float>> peaks, rms;
    Publisher<int> lengths;
    const auto negInf = -std::numeric_limits<float>::infinity();
    ReturnMotionAnimator peaksAnimator ({ peaks, lengths, numChannels }, negInf, 80.0f);
    ReturnMotionAnimator rmsAnimator ({ rms, lengths, numChannels }, negInf, 80.0f);
    HoldAnimator hold ({ peaks, lengths, numChannels }, negInf, 0.8);
    ReturnMotionAnimator holdReturn ({ hold.updatePublisher(), lengths, numChannels }, negInf, 80.0f);
    float maxPeak = negInf;

    auto analyse = reader.audioBufferPublisher().subscribe ([&] (const juce::AudioBuffer<float>& buffer)
    {
        analyzer.addSamples (buffer);
        const auto p = LevelMeterKernel::getPeaksDecibels (buffer);
        peaks.send (p);
        rms.send (LevelMeterKernel::getRMSDecibels (buffer));
        for (auto v : p)
            maxPeak = std::max (maxPeak, v);
    });

    auto audio = makeNoise (numChannels, samplesPerRead);
    juce::MidiBuffer midi;
    const int readsPerSecond = static_cast<int> (sampleRate) / samplesPerRead; // 30

    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        for (int r = 0; r < readsPerSecond; ++r)
        {
            for (int pos = 0; pos < samplesPerRead; pos += 400)
            {
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, pos, 400);
                tap.processBlock (block, midi);
            }

            reader.update (1024);

            benchmark::DoNotOptimize (peaksAnimator.current());
            benchmark::DoNotOptimize (rmsAnimator.current());
            benchmark::DoNotOptimize (holdReturn.current());
        }
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Wall time per second of audio (one iteration), as a percentage of one core.
    state.counters["core_percent"] = 100.0 * elapsed.count() / static_cast<double> (state.iterations());
    // Processor time per second of audio (shown as a time).
    state.counters["cpu_per_audio_s"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["frames_per_s"] = benchmark::Counter (static_cast<double> (frameCounter.frames) / static_cast<double> (state.iterations()));
    benchmark::DoNotOptimize (maxPeak);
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
