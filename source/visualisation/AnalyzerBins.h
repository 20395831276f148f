#pragma once

#include <vector>

namespace brellis
{

/** Centre frequencies of analyser bins: bin 0 at 0 Hz, the last bin at half the sample rate. */
struct AnalyzerBins
{
    /** The rate used by callers whose source has no sample rate. */
    static constexpr double fallbackSampleRate = 48000.0;

    static std::vector<float> centerFreqs (double sampleRate, int binSize);
    static float binIndexToCenterFreq (int index, double sampleRate, int binSize);
};

} // namespace brellis
