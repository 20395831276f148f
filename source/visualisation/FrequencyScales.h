#pragma once

#include <vector>

namespace brellis
{

/** Frequency to relative x on a logarithmic axis from minFreq (0) to maxFreq (1). */
struct FreqsToRelativePosition
{
    static constexpr float minFreq = 10.0f;
    static constexpr float maxFreq = 20000.0f;

    /** 0 for exactly 0 Hz; otherwise log10 (f / minFreq) / log10 (maxFreq / minFreq), not clamped. */
    static double convert (float frequency);

    /** Every frequency clamped to [minFreq, maxFreq] first, so the results lie in [0, 1]. */
    static std::vector<float> convert (const std::vector<float>& frequencies);
};

/** Relative x back to frequency: 0 for exactly 0, otherwise within [minFreq, maxFreq]. */
struct RelativePositionToFreqs
{
    static constexpr float minFreq = 10.0f;
    static constexpr float maxFreq = 20000.0f;

    static float convert (float relativeX);
};

/** The inline form the views use for ticks, grid lines and the crossover handle:
    log10 (f / 10) / 3.30103, with 0 Hz at 0 and no clamping. */
float frequencyToRelativeX (float frequency);

} // namespace brellis
