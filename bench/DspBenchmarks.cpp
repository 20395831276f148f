// Cost per sample frame of MainProcessor::processBlock for stereo, 5.1 and 7.1.4 at
// several block sizes, and a floor: the same arithmetic (per block the parameter reads and
// the filter coefficients; per sample the Linkwitz-Riley split with the band clip, mean,
// blend, recombine) as one bare loop over the caller's buffer. The floor leaves out what
// the processor does besides the arithmetic: copying each channel into its band buffer
// and the bands back, and scanning both bands for non-finite samples (the scans alone are
// measured as Guard/...). Before the benchmarks run, the floor is checked against the
// processor sample by sample at several settings, changed between blocks.
// LinearPhase/... is the linear-phase method's processor on the same cases; its cost is
// printed as a ratio to the summing processor's (MainProcessor/...) from the same run.

#include "core/ParameterFactory.h"
#include "core/PluginProcessor.h"
#include "dsp/BandSplitter2.h"
#include "dsp/MainProcessor.h"
#include "dsp/NonFiniteGuard.h"
#include "dsp/MainProcessorFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <set>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr float intensity = 50.0f;
constexpr float crossover = 100.0f;

class ParameterParent : public brellis::ProcessorBase
{
public:
    ParameterParent()
    {
        set ("Intensity", intensity);
        set ("Frequency", crossover);
    }

    void set (const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float value (const char* id) const
    {
        return dynamic_cast<juce::AudioParameterFloat&> (*state.getParameter (id)).get();
    }

    juce::AudioProcessorValueTreeState state { *this, nullptr, "PARAMETERS",
                                               brellis::ParameterFactory::makeParameterLayout() };
};

struct Description
{
    const char* name;
    juce::AudioChannelSet set;
    int lfeChannel; // -1: none
};

const Description descriptions[] = { { "stereo", juce::AudioChannelSet::stereo(), -1 },
                                     { "5.1", juce::AudioChannelSet::create5point1(), 3 },
                                     { "7.1.4", juce::AudioChannelSet::create7point1point4(), 3 } };

brellis::ChannelInfoList channelList (const Description& d)
{
    brellis::ChannelInfoList list (static_cast<size_t> (d.set.size()));

    if (d.lfeChannel >= 0)
        list[static_cast<size_t> (d.lfeChannel)].isLFE = true;

    return list;
}

std::unique_ptr<brellis::IMainProcessor> makeProcessor (ParameterParent& parent, const Description& d, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (d.set);
    layout.outputBuses.add (d.set);
    auto processor = brellis::MainProcessorFactory().create (&parent, layout, channelList (d));
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void fillNoise (juce::AudioBuffer<float>& audio, int seed)
{
    juce::Random random (seed);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, random.nextFloat() - 0.5f);
}

/** The floor: the processor's arithmetic, operation for operation, as one loop over the
    frames of the caller's buffer with the filter state in locals. The channel count is
    a compile-time constant so that nothing but the arithmetic is left. */
class Floor
{
public:
    virtual ~Floor() = default;
    virtual void process (float* const* buffer, int numSamples, float cutoff, float intensityPercent, bool solo) = 0;
};

template <size_t N>
class BareLoop : public Floor
{
public:
    explicit BareLoop (const brellis::ChannelInfoList& list)
    {
        size_t k = 0;

        for (size_t i = 0; i < list.size(); ++i)
            if (! list[i].isLFE)
                channels[k++] = i;
    }

    void process (float* const* buffer, int numSamples, float cutoff, float intensityPercent, bool solo) override
    {
        // Every block, as the processor does: the coefficients exactly as the framework's
        // Linkwitz-Riley filter computes them for the cutoff now in force.
        const auto limited = brellis::BandSplitter2::limitedCutoff (cutoff, sampleRate);
        const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * limited / sampleRate));
        const auto R2 = static_cast<float> (std::sqrt (2.0));
        const auto h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));

        constexpr auto meanGain = 1.0f / static_cast<float> (N);
        constexpr auto wOff = 1.0f / (2.0f * static_cast<float> (N - 1));
        constexpr auto wSelf = (1.0f - static_cast<float> (N)) * wOff;
        constexpr auto scale = static_cast<float> (N - 1) * -2.0f / static_cast<float> (N);
        const auto sideGain = intensityPercent / -100.0f + 1.0f;
        const auto R2g = R2 + g;

        auto s1 = state1, s2 = state2, s3 = state3, s4 = state4;
        std::array<float*, N> io {};

        for (size_t k = 0; k < N; ++k)
            io[k] = buffer[channels[k]];

        for (int i = 0; i < numSamples; ++i)
        {
            float low[N], high[N];
            float mean = 0.0f;

            for (size_t k = 0; k < N; ++k)
            {
                const auto x = io[k][i];
                const auto yH = (x - R2g * s1[k] - s2[k]) * h;
                const auto yB = g * yH + s1[k];
                s1[k] = g * yH + yB;
                const auto yL = g * yB + s2[k];
                s2[k] = g * yB + yL;
                const auto yH2 = (yL - R2g * s3[k] - s4[k]) * h;
                const auto yB2 = g * yH2 + s3[k];
                s3[k] = g * yH2 + yB2;
                const auto yL2 = g * yB2 + s4[k];
                s4[k] = g * yB2 + yL2;

                low[k] = juce::jlimit (-2.0f, 2.0f, yL2);
                high[k] = juce::jlimit (-2.0f, 2.0f, yL - R2 * yB + yH - yL2);
                mean += low[k] * meanGain;
            }

            for (size_t u = 0; u < N; ++u)
            {
                float d = 0.0f;

                for (size_t v = 0; v < N; ++v)
                    d += low[v] * (u == v ? wSelf : wOff);

                if (sideGain == 0.0f)
                    d = 0.0f;
                else if (sideGain != 1.0f)
                    d *= sideGain;

                const auto blended = mean + d * scale;
                io[u][i] = solo ? blended : blended + high[u];
            }
        }

        state1 = s1;
        state2 = s2;
        state3 = s3;
        state4 = s4;
    }

private:
    std::array<size_t, N> channels {};
    std::array<float, N> state1 {}, state2 {}, state3 {}, state4 {};
};

std::unique_ptr<Floor> makeFloor (const brellis::ChannelInfoList& list)
{
    const auto numNonLfe = std::count_if (list.begin(), list.end(), [] (auto info) { return ! info.isLFE; });

    switch (numNonLfe)
    {
        case 2: return std::make_unique<BareLoop<2>> (list);
        case 5: return std::make_unique<BareLoop<5>> (list);
        case 11: return std::make_unique<BareLoop<11>> (list);
        default: return nullptr;
    }
}

/** The floor must compute what the processor computes: at each layout and at two block
    sizes, through a run of settings (intensity at and between its ends, the cutoff at and
    between its ends, the low band solo) changed between blocks without a reset. */
bool floorMatchesProcessor()
{
    struct Setting
    {
        float intensity, cutoff;
        bool solo;
    };

    const Setting settings[] = { { 50.0f, 100.0f, false }, { 0.0f, 100.0f, false },  { 100.0f, 100.0f, false },
                                 { 37.5f, 10.0f, false },  { 100.0f, 1000.0f, true }, { 75.0f, 250.0f, false },
                                 { 0.0f, 1000.0f, true },  { 50.0f, 100.0f, false } };
    auto ok = true;

    for (const auto& d : descriptions)
    {
        for (const auto block : { 64, 512 })
        {
            ParameterParent parent;
            auto processor = makeProcessor (parent, d, block);
            auto floor = makeFloor (channelList (d));

            juce::AudioBuffer<float> a (d.set.size(), block);
            juce::MidiBuffer midi;
            double largest = 0.0;
            int b = 0;

            for (const auto& setting : settings)
            {
                parent.set ("Intensity", setting.intensity);
                parent.set ("Frequency", setting.cutoff);
                parent.set ("Low Band Solo", setting.solo ? 1.0f : 0.0f);

                for (int i = 0; i < 10; ++i, ++b)
                {
                    fillNoise (a, b);
                    auto f = a;
                    processor->processBlock (a, midi);
                    floor->process (f.getArrayOfWritePointers(), block, parent.value ("Frequency"), parent.value ("Intensity"), setting.solo);

                    for (int channel = 0; channel < a.getNumChannels(); ++channel)
                        for (int s = 0; s < block; ++s)
                            largest = std::max (largest, (double) std::abs (a.getSample (channel, s) - f.getSample (channel, s)));
                }
            }

            std::cout << "floor vs processor, " << d.name << "/" << block << ", " << std::size (settings)
                      << " settings: largest difference " << largest << "\n";
            ok = ok && largest == 0.0;
        }
    }

    return ok;
}

/** The processor at a "Method" choice index: 0 summing, 1 linear phase. */
void runProcessor (benchmark::State& state, const Description& d, float methodIndex)
{
    const auto blockSize = static_cast<int> (state.range (0));
    ParameterParent parent;
    parent.set ("Method", methodIndex);
    auto processor = makeProcessor (parent, d, blockSize);
    juce::AudioBuffer<float> audio (d.set.size(), blockSize);
    fillNoise (audio, 1);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (blockSize),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

void processorBenchmark (benchmark::State& state, const Description& d)
{
    runProcessor (state, d, 0.0f);
}

/** The linear-phase method: the same cases, with "Method" set to "Linear Phase". */
void linearPhaseBenchmark (benchmark::State& state, const Description& d)
{
    runProcessor (state, d, 1.0f);
}

void floorBenchmark (benchmark::State& state, const Description& d)
{
    const auto blockSize = static_cast<int> (state.range (0));
    ParameterParent parent;
    auto floor = makeFloor (channelList (d));
    const auto cutoffValue = parent.value ("Frequency");
    const auto intensityValue = parent.value ("Intensity");
    juce::AudioBuffer<float> audio (d.set.size(), blockSize);
    fillNoise (audio, 1);

    for (auto _ : state)
    {
        juce::ScopedNoDenormals noDenormals;
        floor->process (audio.getArrayOfWritePointers(), blockSize, cutoffValue, intensityValue, false);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (blockSize),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

/** The scans for non-finite samples a block costs the plug-in: each channel's input and
    output, and both bands of each non-LFE channel in the splitter. Clean data, so no
    repair runs: this is what the guard costs in normal use. */
void guardBenchmark (benchmark::State& state, const Description& d)
{
    const auto blockSize = static_cast<int> (state.range (0));
    const auto numChannels = d.set.size();
    const auto numScans = 2 * numChannels + 2 * (numChannels - (d.lfeChannel >= 0 ? 1 : 0));
    juce::AudioBuffer<float> audio (numScans, blockSize);
    fillNoise (audio, 1);

    for (auto _ : state)
    {
        bool any = false;

        for (int channel = 0; channel < numScans; ++channel)
            any |= brellis::NonFiniteGuard::containsNonFinite (audio.getReadPointer (channel), blockSize);

        benchmark::DoNotOptimize (any);
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (blockSize),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

/** The whole plug-in: input tap, renewal fade, main processor, output clip, output tap. */
void pluginBenchmark (benchmark::State& state, const Description& d)
{
    const auto blockSize = static_cast<int> (state.range (0));
    brellis::AudioPluginAudioProcessor plugin;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (d.set);
    layout.outputBuses.add (d.set);
    plugin.setBusesLayout (layout);
    plugin.prepareToPlay (48000.0, blockSize);

    // Let the start-up renewal install the signal path before timing.
    juce::AudioBuffer<float> audio (d.set.size(), blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < 100000 && ! plugin.isSignalPathSettled(); ++i)
    {
        audio.clear();
        plugin.processBlock (audio, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    if (! plugin.isSignalPathSettled())
    {
        state.SkipWithError ("the signal path did not settle");
        return;
    }

    fillNoise (audio, 1);

    for (auto _ : state)
    {
        plugin.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter (static_cast<double> (blockSize),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

/** Prints the usual table, then the processor's cost over the floor's for each case
    (CPU time, which other load on the machine disturbs less than wall time). */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // With repetitions, the mean of them stands for the case.
        for (const auto& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && meansSeen.count (run.run_name.str()) == 0)
                times[run.run_name.str()] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean")
            {
                times[run.run_name.str()] = run.GetAdjustedCPUTime();
                meansSeen.insert (run.run_name.str());
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        for (const auto& d : descriptions)
            for (auto size : { 64, 512, 4096 })
            {
                const auto suffix = std::string (d.name) + "/" + std::to_string (size);
                const auto processor = times.find ("MainProcessor/" + suffix);
                const auto floor = times.find ("Floor/" + suffix);

                if (processor != times.end() && floor != times.end())
                    GetOutputStream() << "ratio processor/floor " << suffix << ": "
                                      << processor->second / floor->second << "\n";

                // What the plug-in adds around the signal path: taps, fade and clip.
                const auto plugin = times.find ("Plugin/" + suffix);

                if (plugin != times.end() && processor != times.end())
                    GetOutputStream() << "ratio plugin/processor " << suffix << ": "
                                      << plugin->second / processor->second << "\n";

                // The linear-phase method over the summing one, per channel alike.
                const auto linearPhase = times.find ("LinearPhase/" + suffix);

                if (linearPhase != times.end() && processor != times.end())
                    GetOutputStream() << "ratio linear-phase/summing " << suffix << ": "
                                      << linearPhase->second / processor->second << "\n";

                // The non-finite guard's scans, part of the plug-in's cost.
                const auto guard = times.find ("Guard/" + suffix);

                if (guard != times.end() && processor != times.end())
                    GetOutputStream() << "ratio guard/processor " << suffix << ": "
                                      << guard->second / processor->second << "\n";
            }
    }

private:
    std::map<std::string, double> times;
    std::set<std::string> meansSeen;
};

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (! floorMatchesProcessor())
    {
        std::cerr << "the floor does not compute what the processor computes\n";
        return 1;
    }

    for (const auto& d : descriptions)
    {
        benchmark::RegisterBenchmark (("MainProcessor/" + std::string (d.name)).c_str(), processorBenchmark, d)
            ->Arg (64)->Arg (512)->Arg (4096);
        benchmark::RegisterBenchmark (("LinearPhase/" + std::string (d.name)).c_str(), linearPhaseBenchmark, d)
            ->Arg (64)->Arg (512)->Arg (4096);
        benchmark::RegisterBenchmark (("Floor/" + std::string (d.name)).c_str(), floorBenchmark, d)
            ->Arg (64)->Arg (512)->Arg (4096);
        benchmark::RegisterBenchmark (("Plugin/" + std::string (d.name)).c_str(), pluginBenchmark, d)
            ->Arg (64)->Arg (512)->Arg (4096);
        benchmark::RegisterBenchmark (("Guard/" + std::string (d.name)).c_str(), guardBenchmark, d)
            ->Arg (64)->Arg (512)->Arg (4096);
    }

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
