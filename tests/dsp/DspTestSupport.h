/*
 * Shared helpers for the DSP tests: a parent processor that carries the parameter state, builders
 * that return a main processor or band splitter already prepared at 48 kHz, a driver that feeds a
 * buffer through a processor in blocks, and helpers that make sines and measure one frequency's
 * amplitude. Tests set parameters on the parent, build a processor from it, and then call
 * processInBlocks straight away. amplitudeAt needs at least one second of samples at
 * testSampleRate.
 */
#pragma once

#include "common/ChannelInfo.h"
#include "core/ParameterFactory.h"
#include "dsp/BandSplitter2.h"
#include "dsp/MainProcessor.h"
#include "dsp/MainProcessorFactory.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tolvane::test
{

// Every helper assumes this rate: sine phases, amplitudeAt's one-second window and the prepare
// calls all use it.
constexpr double testSampleRate = 48000.0;

/** A parent processor with the plug-in's four parameters, as the factory finds them. */
class ParameterParent : public brellis::ProcessorBase
{
public:
    // Takes a value in the parameter's own range, such as a frequency in hertz, and converts it to
    // the normalised 0–1 value before setting it, so listeners are notified as they would be by a
    // host change.
    void set (const char* id, float value)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Built with *this as the owning processor, so the layout's parameters are registered on this
    // parent, where the factory looks them up. No undo manager is used.
    juce::AudioProcessorValueTreeState state { *this, nullptr, "PARAMETERS",
                                               brellis::ParameterFactory::makeParameterLayout() };
};

inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

// Every channel starts as non-LFE and each listed index is marked LFE; for example, channelList
// (6, { 3 }) gives six channels with channel 3 as LFE. Indices must be below numChannels.
inline brellis::ChannelInfoList channelList (int numChannels, std::initializer_list<int> lfeChannels = {})
{
    brellis::ChannelInfoList list (static_cast<size_t> (numChannels));

    for (auto channel : lfeChannels)
        list[static_cast<size_t> (channel)].isLFE = true;

    return list;
}

inline std::unique_ptr<brellis::MainProcessor> makeMainProcessor (ParameterParent& parent, const brellis::ChannelInfoList& list,
                                                                  int blockSize)
{
    const auto layout = layoutOf (juce::AudioChannelSet::discreteChannels (static_cast<int> (list.size())));
    auto created = brellis::MainProcessorFactory().create (&parent, layout, list);
    std::unique_ptr<brellis::MainProcessor> processor (dynamic_cast<brellis::MainProcessor*> (created.release()));
    // The rate and block size are stored before prepareToPlay, so the processor's getters already
    // return them while it prepares.
    processor->setRateAndBufferSizeDetails (testSampleRate, blockSize);
    processor->prepareToPlay (testSampleRate, blockSize);
    return processor;
}

inline std::unique_ptr<brellis::BandSplitter2> makeSplitter (const juce::AudioChannelSet& set, float cutoff, int blockSize)
{
    auto splitter = std::make_unique<brellis::BandSplitter2>();
    // The layout is set before preparing so the splitter prepares for that channel count; the
    // cutoff is set afterwards.
    splitter->setBusesLayout (layoutOf (set));
    splitter->prepareToPlay (testSampleRate, blockSize);
    splitter->crossoverFrequency = cutoff;
    return splitter;
}

/** Runs a whole buffer through a processor in blocks of the given size. */
inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, audio.getNumSamples() - start);
        // The block points into audio's own channel data at start for length samples, so
        // processing happens in place. The last block holds whatever remains, e.g. 1000 samples in
        // 512-sample blocks run as 512 then 488.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }
}

inline std::vector<float> sine (double frequency, int numSamples, float amplitude = 1.0f)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        samples[static_cast<size_t> (i)] =
            amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / testSampleRate));

    return samples;
}

/** Amplitude of the component at a whole-number frequency, measured over the last
    second of the samples (a whole number of its periods). */
inline double amplitudeAt (const float* samples, int numSamples, double frequency)
{
    const auto length = static_cast<int> (testSampleRate);
    const auto start = numSamples - length;
    double s = 0.0, c = 0.0;

    // Correlates the window with a sine and a cosine at the frequency, with phase counted from
    // sample 0 as in sine. Over a whole number of periods, other whole-number frequencies cancel
    // out.
    for (int i = start; i < numSamples; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * i / testSampleRate;
        s += samples[i] * std::sin (phase);
        c += samples[i] * std::cos (phase);
    }

    // A component of amplitude A adds A/2 times the window length to the sums, so 2 / length
    // scales the result back. For example, a 0.5-amplitude sine gives s = 0.25 × 48000 and c ≈ 0,
    // which returns 0.5.
    return 2.0 * std::sqrt (s * s + c * c) / length;
}

// A gain of 0.5 gives about -6.02 dB; a gain of 0 gives minus infinity.
inline double decibels (double gain) { return 20.0 * std::log10 (gain); }

} // namespace tolvane::test
