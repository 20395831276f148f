/*
 * Runs the chosen channels through one multichannel low-pass and keeps two exponential averages,
 * updated per sample: the squared sum of the channels and the sum of their squares. reading()
 * derives the correlation from them. prepare() must come before process(), because it sets the
 * channels, the coefficient and the filter's channel count, and it ends with reset().
 */
#include "analysis/LowBandCorrelation.h"

#include <cmath>

namespace brellis
{

void LowBandCorrelation::prepare (double rate, std::vector<int> channelsToUse, float cutoffHz)
{
    channels = std::move (channelsToUse);
    sampleRate = rate;
    // One-pole smoothing with a 0.3 s time constant; at 48000 Hz this is 1 - exp(-1/14400), about
    // 6.94e-5. A non-positive rate gives 1, which means no averaging.
    coefficient = rate > 0.0 ? 1.0 - std::exp (-1.0 / (averagingSeconds * rate)) : 1.0;

    lowPass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    // Falls back to 48000 Hz and at least one filter channel, so prepare() never hands the filter
    // zero of either.
    lowPass.prepare ({ rate > 0.0 ? rate : 48000.0, 4096, static_cast<juce::uint32> (juce::jmax<size_t> (1, channels.size())) });
    setCutoff (cutoffHz);
    reset();
}

void LowBandCorrelation::setCutoff (float cutoffHz)
{
    // The filter refuses cutoffs at or above the Nyquist frequency.
    const auto nyquist = static_cast<float> ((sampleRate > 0.0 ? sampleRate : 48000.0) * 0.5);
    cutoff = juce::jlimit (1.0f, nyquist * 0.99f, cutoffHz);
    lowPass.setCutoffFrequency (cutoff);
}

void LowBandCorrelation::reset()
{
    lowPass.reset();
    sumSquared = 0.0;
    squaresSum = 0.0;
}

void LowBandCorrelation::process (const juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = static_cast<int> (channels.size());

    if (numChannels < 2)
        return;

    // A buffer missing any chosen channel is skipped whole; the averages and filter state stay as
    // they were.
    for (const auto channel : channels)
        if (channel >= buffer.getNumChannels())
            return;

    const auto numSamples = buffer.getNumSamples();
    // Accumulates in locals, so a non-finite result can be discarded below without having touched
    // the stored averages.
    auto a = sumSquared, b = squaresSum;
    const auto k = coefficient;

    for (int n = 0; n < numSamples; ++n)
    {
        double sum = 0.0, squares = 0.0;

        for (int i = 0; i < numChannels; ++i)
        {
            // Filter channel i carries the i-th chosen channel, not buffer channel i.
            const auto y = static_cast<double> (lowPass.processSample (i, buffer.getSample (channels[static_cast<size_t> (i)], n)));
            sum += y;
            squares += y * y;
        }

        a += k * (sum * sum - a);
        b += k * (squares - b);
    }

    // A signal that was not a number would stay in the averages for good.
    if (! std::isfinite (a) || ! std::isfinite (b))
    {
        reset();
        return;
    }

    sumSquared = a;
    squaresSum = b;
    lowPass.snapToZero();
}

std::optional<float> LowBandCorrelation::reading() const
{
    const auto numChannels = static_cast<double> (channels.size());

    if (numChannels < 2.0 || squaresSum < silentMeanSquare * numChannels)
        return std::nullopt;

    // sum over i != j of x_i x_j = (sum of x_i)^2 - sum of x_i^2
    const auto r = (sumSquared - squaresSum) / ((numChannels - 1.0) * squaresSum);
    return static_cast<float> (juce::jlimit (-1.0, 1.0, r));
}

} // namespace brellis
