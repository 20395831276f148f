#pragma once

#include <vector>

namespace brellis
{

/** The linear-phase crossover's filter: a symmetric FIR low-pass whose magnitude is the
    fourth-order Linkwitz-Riley low-pass magnitude, 1 / (1 + (f / fc)^4), with no phase
    shift beyond its constant delay.

    The processing latency is the same for every crossover frequency at a sample rate
    (80 ms), so moving the crossover never changes what the host compensates. It is made
    of the convolution's partition (one partition of input is gathered before a frame is
    convolved) and the filter's centre tap. */
struct LinearPhaseDesign
{
    /** How the filter is laid out at one sample rate. */
    struct Geometry
    {
        int latency = 0;        // samples from input to output
        int partitionSize = 0;  // samples per convolution partition (a power of two)
        int centre = 0;         // index of the filter's centre tap: latency - partitionSize
        int numTaps = 0;        // 2 * centre; tap 0 is zero, so the filter is symmetric about centre
        int numPartitions = 0;  // ceil(numTaps / partitionSize)
    };

    static constexpr double latencySeconds = 0.08;

    static Geometry geometryFor (double sampleRate);

    /** The windowed impulse response for a crossover frequency, numTaps long, summing to 1. */
    static std::vector<float> impulseResponse (double crossoverHz, double sampleRate, const Geometry& geometry);

    /** The Linkwitz-Riley low-pass magnitude the filter follows. */
    static double targetMagnitude (double frequencyHz, double crossoverHz);
};

} // namespace brellis
