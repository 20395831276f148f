#include "analysis/LowBandCorrelation.h"
#include "analysis/SideSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace brellis;

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 1024;

/** A signal of several channels, made one sample at a time by a function of the channel
    and the sample index. */
using Signal = std::function<float (int channel, int index)>;

juce::AudioBuffer<float> render (const Signal& signal, int numChannels, int start, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, signal (c, start + n));

    return buffer;
}

/** Noise that is the same for the same stream and index, and unrelated between streams. */
float noise (int stream, int index)
{
    auto x = static_cast<juce::uint32> (index) * 2654435761u + static_cast<juce::uint32> (stream + 1) * 40503u * 2246822519u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    return static_cast<float> (x) / 4294967295.0f * 2.0f - 1.0f;
}

float tone (double hz, int index, float gain = 0.5f)
{
    return gain * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * index / rate));
}

std::optional<float> correlationAfter (const Signal& signal, int numChannels, std::vector<int> channels, double seconds, float cutoff = 100.0f)
{
    LowBandCorrelation correlation;
    correlation.prepare (rate, std::move (channels), cutoff);
    const auto total = static_cast<int> (seconds * rate);

    for (int start = 0; start < total; start += blockSize)
        correlation.process (render (signal, numChannels, start, blockSize));

    return correlation.reading();
}

} // namespace

TEST (LowBandCorrelation, ReadsTheLowBandsLikeness)
{
    struct Case
    {
        const char* name;
        int numChannels;
        std::vector<int> channels;
        Signal signal;
        float expected, tolerance;
    };

    const std::vector<Case> cases {
        { "identical channels", 2, { 0, 1 }, [] (int, int n) { return noise (0, n); }, 1.0f, 0.001f },
        { "opposite phase", 2, { 0, 1 }, [] (int c, int n) { return c == 0 ? noise (0, n) : -noise (0, n); }, -1.0f, 0.001f },
        { "independent noises", 2, { 0, 1 }, [] (int c, int n) { return noise (c, n); }, 0.0f, 0.35f },
        { "one silent channel", 2, { 0, 1 }, [] (int c, int n) { return c == 0 ? noise (0, n) : 0.0f; }, 0.0f, 0.001f },
        // 5.1: the five main channels carry one signal, the LFE (the fourth channel, left out
        // of the list) an unrelated one.
        { "5.1 without its LFE", 6, { 0, 1, 2, 4, 5 }, [] (int c, int n) { return c == 3 ? noise (7, n) : noise (0, n); }, 1.0f, 0.001f },
        // Wide content above the crossover is filtered out: the low band is mono.
        { "wide only above the crossover", 2, { 0, 1 },
          [] (int c, int n) { return tone (45.0, n) + (c == 0 ? tone (3000.0, n) : -tone (3000.0, n)); }, 1.0f, 0.01f },
        { "low tones in opposite phase over mono noise", 2, { 0, 1 },
          [] (int c, int n) { return 0.05f * noise (0, n) + (c == 0 ? tone (45.0, n) : -tone (45.0, n)); }, -1.0f, 0.05f },
    };

    for (const auto& c : cases)
    {
        const auto reading = correlationAfter (c.signal, c.numChannels, c.channels, 2.0);
        ASSERT_TRUE (reading.has_value()) << c.name;
        EXPECT_FALSE (std::isnan (*reading)) << c.name;
        EXPECT_NEAR (*reading, c.expected, c.tolerance) << c.name;
    }
}

TEST (LowBandCorrelation, WeighsTonesNearTheCrossoverByTheLowPassResponse)
{
    // A mono tone and a tone in opposite phase: r = (Pm - Ps) / (Pm + Ps) with each tone's
    // power through the low-pass, |H|^2 = 1 / (1 + x^4)^2 at the prewarped ratio
    // x = tan (pi f / fs) / tan (pi fc / fs) of a fourth-order Linkwitz-Riley low-pass.
    const auto power = [] (double hz, double cutoff)
    {
        const auto x = std::tan (juce::MathConstants<double>::pi * hz / rate) / std::tan (juce::MathConstants<double>::pi * cutoff / rate);
        return 1.0 / juce::square (1.0 + std::pow (x, 4.0));
    };

    struct Case { float cutoff; double monoHz, sideHz; };

    for (const auto& c : { Case { 100.0f, 100.0, 200.0 }, Case { 200.0f, 100.0, 200.0 }, Case { 1000.0f, 700.0, 1400.0 }, Case { 40.0f, 30.0, 45.0 } })
    {
        const Signal signal = [c] (int channel, int n) { return tone (c.monoHz, n) + (channel == 0 ? tone (c.sideHz, n) : -tone (c.sideHz, n)); };
        const auto mono = power (c.monoHz, c.cutoff), side = power (c.sideHz, c.cutoff);
        const auto reading = correlationAfter (signal, 2, { 0, 1 }, 3.0, c.cutoff);
        ASSERT_TRUE (reading.has_value()) << c.cutoff;
        EXPECT_NEAR (*reading, (mono - side) / (mono + side), 0.01) << "crossover " << c.cutoff << " Hz";
    }
}

TEST (LowBandCorrelation, HasNoReadingWithoutTwoChannelsOrWithASilentLowBand)
{
    const Signal loud = [] (int c, int n) { return noise (c, n); };

    EXPECT_FALSE (correlationAfter (loud, 2, { 0 }, 0.5).has_value()) << "one channel";
    EXPECT_FALSE (correlationAfter (loud, 2, {}, 0.5).has_value()) << "no channel";
    EXPECT_FALSE (correlationAfter ([] (int, int) { return 0.0f; }, 2, { 0, 1 }, 0.5).has_value()) << "silence";

    // -100 dBFS of low tones is below the floor; highs alone leave the low band silent.
    EXPECT_FALSE (correlationAfter ([] (int, int n) { return tone (40.0, n, 1.0e-5f); }, 2, { 0, 1 }, 1.0).has_value());
    EXPECT_FALSE (correlationAfter ([] (int c, int n) { return c == 0 ? tone (12000.0, n) : -tone (12000.0, n); }, 2, { 0, 1 }, 1.0).has_value());

    // A buffer without the listed channel is ignored, not read out of range.
    LowBandCorrelation correlation;
    correlation.prepare (rate, { 0, 3 }, 100.0f);
    correlation.process (render (loud, 2, 0, blockSize));
    EXPECT_FALSE (correlation.reading().has_value());

    // Samples that are not numbers do not poison the averages.
    correlation.prepare (rate, { 0, 1 }, 100.0f);
    correlation.process (render ([] (int, int) { return std::numeric_limits<float>::quiet_NaN(); }, 2, 0, blockSize));
    EXPECT_FALSE (correlation.reading().has_value());
    for (int start = 0; start < 48000; start += blockSize)
        correlation.process (render ([] (int, int n) { return noise (0, n); }, 2, start, blockSize));
    ASSERT_TRUE (correlation.reading().has_value());
    EXPECT_NEAR (*correlation.reading(), 1.0f, 0.001f);
}

TEST (LowBandCorrelation, FollowsAChangeWithinAFewAveragingTimes)
{
    LowBandCorrelation correlation;
    correlation.prepare (rate, { 0, 1 }, 100.0f);

    for (int start = 0; start < 48000; start += blockSize)
        correlation.process (render ([] (int c, int n) { return c == 0 ? noise (0, n) : -noise (0, n); }, 2, start, blockSize));
    ASSERT_LT (*correlation.reading(), -0.99f);

    // Five averaging times (1.5 s) of mono leave less than 1 % of the old weight.
    for (int start = 0; start < 72000; start += blockSize)
        correlation.process (render ([] (int, int n) { return noise (0, n); }, 2, start, blockSize));
    EXPECT_GT (*correlation.reading(), 0.95f);
}

TEST (SideSpectrum, PeaksAtTheWideTonesBin)
{
    // A 45 Hz tone in opposite phase over noise that is the same in every channel, plus a
    // little unrelated noise: the side is the tone.
    struct Case
    {
        const char* name;
        int numChannels;
        std::vector<int> channels;
        Signal signal;
    };

    const std::vector<Case> cases {
        { "stereo", 2, { 0, 1 },
          [] (int c, int n) { return 0.3f * noise (0, n) + 0.01f * noise (c + 1, n) + (c == 0 ? tone (45.0, n) : -tone (45.0, n)); } },
        { "three channels and an LFE", 4, { 0, 1, 3 },
          [] (int c, int n) { return c == 2 ? noise (9, n) : 0.3f * noise (0, n) + (c == 0 ? tone (45.0, n) : (c == 1 ? -tone (45.0, n) : 0.0f)); } },
    };

    for (const auto& c : cases)
    {
        SideSpectrum side;
        side.prepare (c.channels);
        int frames = 0;
        side.onFrame = [&frames] { ++frames; };

        for (int start = 0; start < 4 * 8192; start += blockSize)
            side.add (render (c.signal, c.numChannels, start, blockSize));

        ASSERT_GT (frames, 2) << c.name;
        const auto& magnitudes = side.magnitudes();
        ASSERT_EQ (static_cast<int> (magnitudes.size()), 4097) << c.name;

        const auto peak = std::max_element (magnitudes.begin() + 1, magnitudes.end()) - magnitudes.begin();
        EXPECT_EQ (peak, std::lround (45.0 * 8192 / rate)) << c.name;

        // Far from the tone the side holds only the small unrelated part, far below it.
        EXPECT_LT (magnitudes[2000], 0.01f * magnitudes[static_cast<size_t> (peak)]) << c.name;
    }
}

TEST (SideSpectrum, IsSilentForMonoAndOnTheMainScaleForStereo)
{
    SideSpectrum mono, wide;
    mono.prepare ({ 0, 1 });
    wide.prepare ({ 0, 1 });

    // A full-scale sine at a bin centre reads about 0.5 on the main analyser's scale; a
    // side of +-0.5 x the sine (L = sine, R = 0) reads about 0.25.
    const auto binHz = 100.0 * rate / 8192.0;

    for (int start = 0; start < 2 * 8192; start += blockSize)
    {
        mono.add (render ([binHz] (int, int n) { return tone (binHz, n, 1.0f); }, 2, start, blockSize));
        wide.add (render ([binHz] (int c, int n) { return c == 0 ? tone (binHz, n, 1.0f) : 0.0f; }, 2, start, blockSize));
    }

    EXPECT_LT (*std::max_element (mono.magnitudes().begin(), mono.magnitudes().end()), 1.0e-6f);
    EXPECT_NEAR (wide.magnitudes()[100], 0.25f, 0.01f);
}
