/*
 * Maps frequencies to relative positions on a logarithmic 10..20000 Hz axis, and back.
 */
#include "visualisation/FrequencyScales.h"

#include <algorithm>
#include <cmath>

namespace brellis
{

double FreqsToRelativePosition::convert (float frequency)
{
    if (frequency == 0.0f)
        return 0.0;

    // Unclamped: 5 Hz gives a negative position, and 40000 Hz gives more than 1.
    return std::log10 (static_cast<double> (frequency) / minFreq) / std::log10 (static_cast<double> (maxFreq) / minFreq);
}

std::vector<float> FreqsToRelativePosition::convert (const std::vector<float>& frequencies)
{
    const auto range = std::log10 (maxFreq / minFreq);
    std::vector<float> result (frequencies.size());

    for (std::size_t i = 0; i < frequencies.size(); ++i)
        result[i] = std::log10 (std::clamp (frequencies[i], minFreq, maxFreq) / minFreq) / range;

    return result;
}

float RelativePositionToFreqs::convert (float relativeX)
{
    if (relativeX == 0.0f)
        return 0.0f;

    // Example: 0.5 gives 10 × 2000^0.5, about 447 Hz.
    const auto f = minFreq * std::pow (10.0f, relativeX * std::log10 (maxFreq / minFreq));
    return std::clamp (f, minFreq, maxFreq);
}

float frequencyToRelativeX (float frequency)
{
    if (frequency == 0.0f)
        return 0.0f;

    // Example: 100 Hz gives 1 / 3.30103, about 0.303.
    return std::log10 (frequency / 10.0f) / 3.30103f;
}

} // namespace brellis
