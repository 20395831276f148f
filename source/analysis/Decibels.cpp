/*
 * Converts each linear amplitude to decibels relative to 1.0; for example, 0.5 gives about -6.02
 * dB and 1.0 gives 0 dB.
 */
#include "analysis/Decibels.h"

#include <cmath>

namespace brellis
{

std::vector<float> Decibels::gainBufferToDecibels (const std::vector<float>& gains)
{
    std::vector<float> result (gains.size());

    for (std::size_t i = 0; i < gains.size(); ++i)
        result[i] = 20.0f * std::log10 (gains[i] / 1.0f);

    return result;
}

} // namespace brellis
