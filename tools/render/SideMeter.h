#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace tolvane::render
{

/** Measures the energy of the side signal (left minus right) below a frequency: the
    difference of the first two channels through a 4th-order Butterworth low-pass. The
    summary compares one meter on the input with one on the output. */
class SideMeter
{
public:
    SideMeter (double sampleRate, double cutoffHz);

    /** Adds the first two channels of the block (which must have at least two). */
    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** Mean square of the filtered side signal so far. */
    double meanSquare() const noexcept;

    /** How far the side energy fell from `before` to `after`, in dB (positive = less side
        in `after`), or none when `before` holds no side signal worth measuring. The
        result is capped at maximumReductionDb (for a silent or fully mono `after`). */
    static std::optional<double> reductionDb (const SideMeter& before, const SideMeter& after);

    static constexpr double maximumReductionDb = 120.0;

private:
    juce::IIRFilter stage1, stage2;
    juce::HeapBlock<float> scratch;
    int scratchSize = 0;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
};

} // namespace tolvane::render
