/*
 * Tracks low-frequency side energy. add() forms left minus right for each block, low-passes it
 * through two biquad sections whose state carries over between blocks, and sums the squares in
 * double precision. reductionDb() compares the mean squares of two such meters.
 */
#include "SideMeter.h"

#include <cmath>

namespace tolvane::render
{

SideMeter::SideMeter (double sampleRate, double cutoffHz)
{
    // The two sections of a 4th-order Butterworth low-pass (Q = 1 / (2 cos(pi/8)) and
    // 1 / (2 cos(3 pi/8))).
    const auto cutoff = juce::jlimit (1.0, sampleRate * 0.45, cutoffHz);
    stage1.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, cutoff, 0.5411961));
    stage2.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, cutoff, 1.3065630));
}

void SideMeter::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    jassert (block.getNumChannels() >= 2);

    // The scratch buffer only grows; later smaller blocks reuse it as it is.
    if (numSamples > scratchSize)
    {
        scratch.realloc (static_cast<size_t> (numSamples));
        scratchSize = numSamples;
    }

    juce::FloatVectorOperations::subtract (scratch.get(), block.getReadPointer (0), block.getReadPointer (1), numSamples);
    stage1.processSamples (scratch.get(), numSamples);
    stage2.processSamples (scratch.get(), numSamples);

    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += static_cast<double> (scratch[i]) * scratch[i];

    sumOfSquares += sum;
    count += numSamples;
}

double SideMeter::meanSquare() const noexcept
{
    return count > 0 ? sumOfSquares / static_cast<double> (count) : 0.0;
}

std::optional<double> SideMeter::reductionDb (const SideMeter& before, const SideMeter& after)
{
    constexpr double silentMeanSquare = 1.0e-12; // -120 dBFS
    constexpr double maximumDb = maximumReductionDb;

    const auto in = before.meanSquare();

    if (in < silentMeanSquare)
        return std::nullopt;

    const auto out = after.meanSquare();

    // Any out at or below in * 1e-12 returns the 120 dB cap, which also avoids taking the log of a
    // zero out. For example, in = 1e-4 and out = 1e-6 give 20 dB.
    if (out <= in * std::pow (10.0, -maximumDb / 10.0))
        return maximumDb;

    return 10.0 * std::log10 (in / out);
}

} // namespace tolvane::render
