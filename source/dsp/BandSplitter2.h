#pragma once

#include "dsp/ProcessorBase.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace brellis
{

/** Splits a signal into a low and a high band with a fourth-order Linkwitz-Riley
    crossover; the two bands add up to an all-pass copy of the input.

    With C input channels there are C / 2 kernels: kernel i reads channel i and writes
    its low band back to channel i and its high band to channel i + C / 2. Every band
    leaves the splitter clipped to plus or minus 2.0. The owner sets the bus layout,
    prepares the splitter and writes crossoverFrequency before each block. */
class BandSplitter2 : public ProcessorBase
{
public:
    /** One channel pair: channel 0 in and low band out, channel 1 high band out. */
    class DSPKernel : public juce::dsp::ProcessorBase
    {
    public:
        void prepare (const juce::dsp::ProcessSpec& spec) override;
        void process (const juce::dsp::ProcessContextReplacing<float>& context) override;

        /** Leaves the filter state alone: only prepare clears it. */
        void reset() override;

        juce::dsp::LinkwitzRileyFilter<float> filter;
    };

    BandSplitter2() = default;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using ProcessorBase::processBlock;

    static constexpr float bandClipLimit = 2.0f;

    /** The cutoff actually used: limited to 0.45 times the sample rate, where the
        filters stay stable whatever rate a host or a file brings (at half the rate and
        above they blow up), and to at least 1 Hz. */
    static float limitedCutoff (float requested, double sampleRate) noexcept;

    static constexpr double maxCutoffFractionOfRate = 0.45;
    static constexpr float minCutoff = 1.0f;

    std::vector<DSPKernel> kernels;

    /** Cutoff in Hz, applied (limited as above) to every kernel at the start of each block. */
    float crossoverFrequency = 2000.0f;

private:
    double preparedSampleRate = 48000.0;
};

} // namespace brellis
