/*
 * Spreads bin centres evenly from 0 Hz to half the sample rate.
 */
#include "visualisation/AnalyzerBins.h"

namespace brellis
{

float AnalyzerBins::binIndexToCenterFreq (int index, double sampleRate, int binSize)
{
    // E.g. 48000 Hz with 513 bins: bin 1 is 46.875 Hz and bin 512 is 24000 Hz.
    return static_cast<float> (index) * (static_cast<float> (sampleRate) * 0.5f) / static_cast<float> (binSize - 1);
}

std::vector<float> AnalyzerBins::centerFreqs (double sampleRate, int binSize)
{
    std::vector<float> result (static_cast<std::size_t> (binSize > 0 ? binSize : 0));

    for (int i = 0; i < binSize; ++i)
        result[static_cast<std::size_t> (i)] = binIndexToCenterFreq (i, sampleRate, binSize);

    return result;
}

} // namespace brellis
