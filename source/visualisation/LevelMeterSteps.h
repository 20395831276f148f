#pragma once

#include "visualisation/Rgba.h"

namespace brellis::LevelMeter
{

/** What the meter's fragment step reads: per-channel heights measured from the top (0 is
    +12 dB, 1 is -60 dB and below), the channel count, the 0 dB position and the colours
    of the area below 0 dB (negative) and above it (positive). */
struct FragmentInputs
{
    const float* peakHeights;
    const float* rmsHeights;
    const float* peakHoldHeights;
    int numChannels;
    float zeroDBRelativePosition;
    Rgba startColorOfNegativeArea, endColorOfNegativeArea;
    Rgba startColorOfPositiveArea, endColorOfPositiveArea;
};

struct Steps
{
    static constexpr float gapLowerBound = 0.0f;
    static constexpr float gapUpperBound = 1.0f;
    static constexpr float holdLineHalfHeight = 0.005f;

    /** The colour of the pixel at texture coordinates (u, v), v = 0 at the top: the
        channel's gradient at full strength below its RMS level, at half strength between
        RMS and peak, plus full strength on the hold line; nothing elsewhere. */
    static Rgba fragment (float u, float v, const FragmentInputs& in) noexcept;

    /** The gradient colour at height v: green from the bottom to 0 dB, orange to red above. */
    static Rgba gradient (float v, const FragmentInputs& in) noexcept;
};

} // namespace brellis::LevelMeter
