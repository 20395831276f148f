#include "dsp/LinearPhaseDesign.h"

#include <algorithm>
#include <cmath>

namespace brellis
{

namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;
}

LinearPhaseDesign::Geometry LinearPhaseDesign::geometryFor (double sampleRate)
{
    Geometry geometry;
    geometry.latency = std::max (4, static_cast<int> (std::lround (latencySeconds * std::max (1.0, sampleRate))));

    // 256 samples up to 48 kHz, doubled with each doubling of the rate beyond it: about
    // 5 ms per partition, which keeps the spectra short and the frames cheap.
    auto partition = 256;

    while (partition * 48000.0 < 256.0 * sampleRate * 0.999)
        partition *= 2;

    // At very low rates the filter still gets at least as many taps as a partition.
    while (partition > 1 && geometry.latency - partition < partition)
        partition /= 2;

    geometry.partitionSize = partition;
    geometry.centre = geometry.latency - partition;
    geometry.numTaps = 2 * geometry.centre;
    geometry.numPartitions = (geometry.numTaps + partition - 1) / partition;
    return geometry;
}

double LinearPhaseDesign::targetMagnitude (double frequencyHz, double crossoverHz)
{
    const auto ratio = frequencyHz / crossoverHz;
    return 1.0 / (1.0 + ratio * ratio * ratio * ratio);
}

std::vector<float> LinearPhaseDesign::impulseResponse (double crossoverHz, double sampleRate, const Geometry& geometry)
{
    // The inverse Fourier transform of 1 / (1 + (w / wc)^4) is
    //   h(t) = wc / (2 sqrt 2) * exp(-a |t|) * (cos(a |t|) + sin(a |t|)),  a = wc / sqrt 2,
    // sampled about the centre tap and tapered by a Tukey window (flat over the middle
    // half, a raised-cosine taper over the outer quarters). The response decays over tens
    // of milliseconds at the lowest crossovers, so a window that is flat in the middle
    // keeps their transition band sharp; the taper, which reaches zero at both ends (tap 0
    // and the omitted tap 2 * centre), keeps the stop band clean. The response is exactly
    // symmetric about the centre.
    constexpr double taper = 0.5;
    const auto omega = twoPi * crossoverHz;
    const auto a = omega / std::sqrt (2.0);
    const auto scale = omega / (2.0 * std::sqrt (2.0)) / sampleRate;
    const auto centre = geometry.centre;

    std::vector<double> taps (static_cast<size_t> (geometry.numTaps), 0.0);
    double sum = 0.0;

    for (int n = 0; n < geometry.numTaps; ++n)
    {
        const auto x = a * std::abs (n - centre) / sampleRate;
        const auto u = std::abs (n - centre) / static_cast<double> (centre);
        const auto window = u < 1.0 - taper ? 1.0 : 0.5 + 0.5 * std::cos (twoPi * 0.5 * (u - (1.0 - taper)) / taper);
        const auto value = scale * std::exp (-x) * (std::cos (x) + std::sin (x)) * window;
        taps[static_cast<size_t> (n)] = value;
        sum += value;
    }

    std::vector<float> result (taps.size());

    for (size_t i = 0; i < taps.size(); ++i)
        result[i] = static_cast<float> (taps[i] / sum);

    return result;
}

} // namespace brellis
