#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <optional>
#include <vector>

namespace brellis
{

/** How alike the low bands of a group of channels are: each channel through the
    fourth-order Linkwitz-Riley low-pass of the crossover, then

        r = (sum over i != j of E[x_i x_j]) / ((N - 1) * sum over i of E[x_i^2])

    with E an exponential average over about 300 ms. +1 when every channel carries the
    same signal (mono), 0 for unrelated channels, -1 for two channels in opposite phase.
    The cross terms follow from the square of the channels' sum, so the cost per sample
    is one filter per channel and a few multiplications.

    prepare() allocates; process() and reading() do not. Message thread. */
class LowBandCorrelation
{
public:
    static constexpr double averagingSeconds = 0.3;

    /** Below this mean square per channel (-90 dBFS) the low band counts as silent. */
    static constexpr double silentMeanSquare = 1.0e-9;

    /** `channels` are the buffer's channels to compare (the non-LFE ones). */
    void prepare (double sampleRate, std::vector<int> channels, float cutoffHz);

    /** Moves the low-pass to a new crossover; the averages carry on. */
    void setCutoff (float cutoffHz);
    float getCutoff() const noexcept { return cutoff; }

    void process (const juce::AudioBuffer<float>& buffer);

    /** Forgets the averages and the filters' state. */
    void reset();

    /** None with fewer than two channels or while the low band is silent; otherwise a
        value in [-1, 1]. */
    std::optional<float> reading() const;

    const std::vector<int>& getChannels() const noexcept { return channels; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    std::vector<int> channels;
    juce::dsp::LinkwitzRileyFilter<float> lowPass;
    double sampleRate = 0.0, coefficient = 0.0;
    float cutoff = 100.0f;
    double sumSquared = 0.0;  // E[(sum of x_i)^2]
    double squaresSum = 0.0;  // E[sum of x_i^2]
};

} // namespace brellis
