/*
 * Maps levels to relative positions, clamping first so every result stays within 0 to 1.
 */
#include "visualisation/DecibelScales.h"

#include "visualisation/Rescale.h"

#include <algorithm>
#include <cmath>

namespace brellis
{

double DecibelsToRelativePositions::convert (float decibels) const
{
    const Rescale<float> map ({ minDecibel(), maxDecibel() }, { 1.0f, 0.0f });
    // E.g. -50 dB over -120..20 lies halfway, giving 0.5.
    return map.rescale (std::clamp (decibels, minDecibel(), maxDecibel()));
}

std::vector<float> DecibelsToRelativePositions::convert (const std::vector<float>& decibels) const
{
    // Linear over this scale's range, element by element.
    std::vector<float> clamped (decibels.size());

    for (std::size_t i = 0; i < decibels.size(); ++i)
        clamped[i] = std::clamp (decibels[i], minDecibel(), maxDecibel());

    return Rescale<float> ({ minDecibel(), maxDecibel() }, { 1.0f, 0.0f }).rescale (clamped);
}

double LevelMeterDecibelsToRelativePositions::convert (float decibels) const
{
    const Rescale<float> map ({ minDecibel(), maxDecibel() }, { 1.0f, 0.0f });
    const auto linear = map.rescale (std::clamp (decibels, minDecibel(), maxDecibel()));
    // E.g. -24 dB gives linear 0.5, then 0.5 to the power 0.8, about 0.574; the clamp keeps the
    // base from going negative.
    return std::pow (static_cast<double> (linear), static_cast<double> (exponent));
}

} // namespace brellis
