/*
 * Computes each meter pixel's colour: fragment picks the channel from u, compares v with that
 * channel's peak, RMS and hold heights, and scales the gradient colour at v by the resulting
 * strength.
 */
#include "visualisation/LevelMeterSteps.h"

#include <algorithm>
#include <cmath>

namespace brellis::LevelMeter
{

namespace
{
    constexpr float step (float edge, float x) noexcept { return x < edge ? 0.0f : 1.0f; }
}

Rgba Steps::gradient (float v, const FragmentInputs& in) noexcept
{
    const auto z = in.zeroDBRelativePosition;

    if (v >= z)
    {
        // Below 0 dB, s runs from 0 at the bottom (start colour) to 1 at the 0 dB line (end
        // colour); with z = 0.25 and v = 0.625, s = 0.375 / 0.75 = 0.5.
        const auto s = (1.0f - v) / (1.0f - z);
        return in.endColorOfNegativeArea * s + in.startColorOfNegativeArea * (1.0f - s);
    }

    const auto s = (z - v) / z;
    return in.endColorOfPositiveArea * s + in.startColorOfPositiveArea * (1.0f - s);
}

Rgba Steps::fragment (float u, float v, const FragmentInputs& in) noexcept
{
    if (in.numChannels < 1)
        return {};

    // With 2 channels and u = 0.7, scaled is 1.4, so index is 1 and position within the bar is
    // 0.4; u = 1.0 gives index 2, clamped to 1.
    const auto scaled = u * static_cast<float> (in.numChannels);
    const auto whole = std::floor (scaled);
    const auto index = std::clamp (static_cast<int> (whole), 0, in.numChannels - 1);
    const auto position = scaled - whole; // fmod (scaled, 1) for u >= 0
    const auto gap = step (gapLowerBound, position) * step (position, gapUpperBound);

    const auto p = in.peakHeights[index];
    const auto r = in.rmsHeights[index];
    const auto h = in.peakHoldHeights[index];

    const auto peakFill = p < v ? 1.0f : 0.0f;
    const auto rmsFill = r < v ? 1.0f : 0.0f;
    const auto holdFill = std::abs (v - h) < holdLineHalfHeight ? 1.0f : 0.0f;

    // Below the RMS top both fills count, giving 1; between the RMS and peak tops only the peak
    // fill counts, giving 0.5; the hold line adds 1 wherever it lies.
    return gradient (v, in) * ((0.5f * peakFill + 0.5f * rmsFill + holdFill) * gap);
}

} // namespace brellis::LevelMeter
