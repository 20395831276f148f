// The two-band Linkwitz-Riley splitter: its response as heard, channel pairing, the
// per-block cutoff and the band clip.

#include "DspTestSupport.h"

#include "dsp/NonFiniteGuard.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;

// Two seconds of samples at the test rate.
constexpr int twoSeconds = 2 * static_cast<int> (testSampleRate);

// Per-band amplitudes: the low band comes out on channel 0 and the high band on channel 1 of the
// pair.
struct Bands
{
    double low, high;
};

/** Steady-state gains of both bands for a unit sine, split in blocks of 512. */
Bands bandGains (float cutoff, double frequency)
{
    auto splitter = makeSplitter (juce::AudioChannelSet::stereo(), cutoff, 512);
    const auto input = sine (frequency, twoSeconds);
    juce::AudioBuffer<float> audio (2, twoSeconds);
    audio.copyFrom (0, 0, input.data(), twoSeconds);
    // Only channel 0 carries input, so channel 1's output comes from the split alone.
    audio.clear (1, 0, twoSeconds);
    processInBlocks (*splitter, audio, 512);
    return { amplitudeAt (audio.getReadPointer (0), twoSeconds, frequency),
             amplitudeAt (audio.getReadPointer (1), twoSeconds, frequency) };
}

struct ResponseCase
{
    double rate;
    float cutoff;
    double frequency;
};

// Lets gtest print a case as a readable sentence instead of raw bytes.
void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << c.frequency << " Hz through a " << c.cutoff << " Hz crossover at " << c.rate << " Hz";
}

/** Steady-state gains of both bands for a unit sine at any rate, split in blocks of 512. */
Bands bandGainsAt (double rate, float cutoff, double frequency)
{
    // Two seconds at the given rate; for example, 96000 Hz gives 192000 samples.
    const auto length = 2 * static_cast<int> (rate);
    auto splitter = std::make_unique<brellis::BandSplitter2>();
    splitter->setBusesLayout (layoutOf (juce::AudioChannelSet::stereo()));
    splitter->setRateAndBufferSizeDetails (rate, 512);
    splitter->prepareToPlay (rate, 512);
    // The cutoff is set after prepareToPlay; the layout, rate details and prepare come first.
    splitter->crossoverFrequency = cutoff;

    juce::AudioBuffer<float> audio (2, length);
    audio.clear();

    for (int i = 0; i < length; ++i)
        audio.setSample (0, i, static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate)));

    processInBlocks (*splitter, audio, 512);

    // The last second holds a whole number of periods of a whole-number frequency.
    auto amplitude = [&] (int channel)
    {
        double sinePart = 0.0, cosinePart = 0.0;

        // Correlates the last second with a sine and a cosine at the test frequency. A unit sine
        // gives a sine sum of N/2 and a cosine sum near 0, so 2·sqrt(s² + c²)/N comes out as 1.
        for (int i = length / 2; i < length; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * frequency * i / rate;
            sinePart += audio.getSample (channel, i) * std::sin (phase);
            cosinePart += audio.getSample (channel, i) * std::cos (phase);
        }

        return 2.0 * std::sqrt (sinePart * sinePart + cosinePart * cosinePart) / (length / 2);
    };

    return { amplitude (0), amplitude (1) };
}

class CrossoverResponse : public testing::TestWithParam<ResponseCase>
{
};

// A 4th-order Linkwitz-Riley pair made digital with a pre-warped bilinear transform:
// with r = tan (pi f / rate) / tan (pi fc / rate) the low band's gain is 1 / (1 + r^4) and
// the high band's r^4 / (1 + r^4): each 6.02 dB down at the crossover, 48 dB down two
// octaves away on its far side. The rate enters both the warp and the rows: a splitter
// that ignored the host's rate would miss the 44.1 and 96 kHz rows.
TEST_P (CrossoverResponse, BothBandsFollowTheLinkwitzRileyMagnitudes)
{
    const auto& c = GetParam();
    // At f = fc, r = 1 and r^4 = 1, so each band is at 1/2, or -6.02 dB. At four times fc, r is
    // near 4 and r^4 near 256, which puts the low band near -48 dB.
    const auto r = std::tan (juce::MathConstants<double>::pi * c.frequency / c.rate)
                 / std::tan (juce::MathConstants<double>::pi * c.cutoff / c.rate);
    const auto r4 = std::pow (r, 4.0);
    const auto expectedLowDb = decibels (1.0 / (1.0 + r4)), expectedHighDb = decibels (r4 / (1.0 + r4));

    const auto gains = bandGainsAt (c.rate, c.cutoff, c.frequency);
    // 0.02 dB where the band is above -30 dB, and 0.5 dB in the deep stopband, where the
    // measurement is coarser.
    EXPECT_NEAR (decibels (gains.low), expectedLowDb, expectedLowDb > -30.0 ? 0.02 : 0.5);
    EXPECT_NEAR (decibels (gains.high), expectedHighDb, expectedHighDb > -30.0 ? 0.02 : 0.5);
}

// 3 rates × 2 cutoffs × 3 frequencies (two octaves below, at and two octaves above the cutoff)
// make 18 cases.
std::vector<ResponseCase> responseCases()
{
    std::vector<ResponseCase> cases;

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto cutoff : { 100.0f, 1000.0f })
            for (const auto frequency : { cutoff / 4.0, (double) cutoff, cutoff * 4.0 })
                cases.push_back ({ rate, cutoff, frequency });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndCutoffs, CrossoverResponse, testing::ValuesIn (responseCases()),
                          [] (const auto& nameInfo)
                          {
                              // Names such as At48000Hz25HzThrough100, for 25 Hz through a 100 Hz
                              // crossover at 48 kHz.
                              return "At" + std::to_string (static_cast<int> (nameInfo.param.rate)) + "Hz"
                                   + std::to_string (static_cast<int> (nameInfo.param.frequency)) + "HzThrough"
                                   + std::to_string (static_cast<int> (nameInfo.param.cutoff));
                          });

TEST (BandSplitter, NewCutoffTakesEffectAtTheNextBlockWithoutClearingTheState)
{
    constexpr int block = 480;
    const auto input = sine (50.0, 4 * block);

    // Processes blocks startBlock to 3 of one buffer in place through views, and switches the
    // cutoff just before block 2.
    auto run = [&] (float firstCutoff, float laterCutoff, int startBlock)
    {
        auto splitter = makeSplitter (juce::AudioChannelSet::stereo(), firstCutoff, block);
        juce::AudioBuffer<float> audio (2, 4 * block);
        audio.clear();
        audio.copyFrom (0, 0, input.data(), 4 * block);
        juce::MidiBuffer midi;

        for (int b = startBlock; b < 4; ++b)
        {
            if (b == 2)
                splitter->crossoverFrequency = laterCutoff;

            // The view starts at sample b × block, so the splitter sees exactly one block per
            // call.
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, b * block, block);
            splitter->processBlock (view, midi);
        }

        return audio;
    };

    const auto changed = run (100.0f, 300.0f, 0);
    const auto unchanged = run (100.0f, 100.0f, 0);
    // Starts at block 2 from rest at 300 Hz and leaves blocks 0 and 1 unprocessed.
    const auto fresh = run (300.0f, 300.0f, 2);

    // The first two blocks must match bit for bit: the new cutoff is not applied before block 2.
    for (int i = 0; i < 2 * block; ++i)
        ASSERT_EQ (changed.getSample (0, i), unchanged.getSample (0, i)) << i;

    // A sample early in block 2 must already differ, so the new cutoff acts within the block it
    // was set before.
    EXPECT_NE (changed.getSample (0, 2 * block + 1), unchanged.getSample (0, 2 * block + 1));

    // The state carries over: a splitter that starts from rest at the same point gives
    // a different start.
    double largestDifference = 0.0;

    for (int i = 2 * block; i < 2 * block + 100; ++i)
        largestDifference = std::max (largestDifference, (double) std::abs (changed.getSample (0, i) - fresh.getSample (0, i)));

    EXPECT_GT (largestDifference, 0.1);
}

TEST (BandSplitter, PairsChannelsByHalvesAndClipsEveryChannel)
{
    constexpr int length = 256;
    juce::Random random (3);
    juce::AudioBuffer<float> reference (2, length), three (3, length), mono (1, length);

    for (int i = 0; i < length; ++i)
    {
        const auto x = (random.nextFloat() * 2.0f - 1.0f) * 0.5f;
        reference.setSample (0, i, x);
        reference.setSample (1, i, 0.0f);
        three.setSample (0, i, x);
        three.setSample (1, i, 0.0f);
        // A ramp from (0 − 128) × 0.05 = −6.4 up to 6.35, well past ±2, so most of it is clipped.
        three.setSample (2, i, static_cast<float> (i - length / 2) * 0.05f);
        mono.setSample (0, i, static_cast<float> (i - length / 2) * 0.05f);
    }

    const auto ramp = juce::AudioBuffer<float> (mono);
    juce::MidiBuffer midi;
    makeSplitter (juce::AudioChannelSet::stereo(), 300.0f, length)->processBlock (reference, midi);

    auto threeChannels = makeSplitter (juce::AudioChannelSet::discreteChannels (3), 300.0f, length);
    auto oneChannel = makeSplitter (juce::AudioChannelSet::mono(), 300.0f, length);
    // Three channels give one kernel for channels 0 and 1, with channel 2 left unpaired; mono
    // gives none.
    EXPECT_EQ (threeChannels->kernels.size(), 1u);
    EXPECT_TRUE (oneChannel->kernels.empty());
    threeChannels->processBlock (three, midi);
    oneChannel->processBlock (mono, midi);

    for (int i = 0; i < length; ++i)
    {
        const auto clippedRamp = juce::jlimit (-2.0f, 2.0f, ramp.getSample (0, i));
        // Channels 0 and 1 match the stereo result exactly, and the unpaired channel comes out
        // only clipped.
        ASSERT_EQ (three.getSample (0, i), reference.getSample (0, i)) << i;
        ASSERT_EQ (three.getSample (1, i), reference.getSample (1, i)) << i;
        ASSERT_EQ (three.getSample (2, i), clippedRamp) << i;
        ASSERT_EQ (mono.getSample (0, i), clippedRamp) << i;
    }
}

TEST (BandSplitter, EachBandLeavesClippedToPlusMinusTwo)
{
    constexpr int length = 4800;
    auto splitter = makeSplitter (juce::AudioChannelSet::stereo(), 100.0f, length);
    // Two amplitude-8 tones far from the 100 Hz cutoff leave each band far above 2, so both bands
    // must hit the clip.
    const auto low = sine (30.0, length, 8.0f);
    const auto high = sine (3000.0, length, 8.0f);
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();

    for (int i = 0; i < length; ++i)
        audio.setSample (0, i, low[static_cast<size_t> (i)] + high[static_cast<size_t> (i)]);

    juce::MidiBuffer midi;
    splitter->processBlock (audio, midi);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (audio.getReadPointer (channel), length);
        // Both ends of the clip are reached exactly.
        EXPECT_EQ (range.getStart(), -2.0f) << channel;
        EXPECT_EQ (range.getEnd(), 2.0f) << channel;
    }
}

TEST (BandSplitter, AFilterThatMeetsANonFiniteSampleStartsAfreshInsteadOfLatching)
{
    // 120 blocks of 480 make 57600 samples.
    constexpr int block = 480, length = 120 * block;
    const auto input = sine (50.0, length, 0.5f);
    // Measured at unit amplitude; the results below are divided by the input's 0.5 before
    // comparing.
    const auto reference = bandGains (100.0f, 50.0);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        auto splitter = makeSplitter (juce::AudioChannelSet::stereo(), 100.0f, block);
        juce::AudioBuffer<float> audio (2, length);
        audio.clear();
        audio.copyFrom (0, 0, input.data(), length);
        // Two bad samples in a row inside block 3, at offsets 17 and 18.
        audio.setSample (0, 3 * block + 17, bad);
        audio.setSample (0, 3 * block + 18, bad);
        processInBlocks (*splitter, audio, block);

        for (int channel = 0; channel < 2; ++channel)
        {
            // The block whose filter went non-finite is dropped.
            EXPECT_FALSE (brellis::NonFiniteGuard::containsNonFinite (audio.getReadPointer (channel), length)) << bad;
            // All of block 3 must be silent on both outputs.
            EXPECT_EQ (audio.getMagnitude (channel, 3 * block, block), 0.0f) << bad;
        }

        // In the last second both bands carry the 50 Hz tone as if nothing had happened.
        EXPECT_NEAR (amplitudeAt (audio.getReadPointer (0), length, 50.0) / 0.5, reference.low, 1.0e-4) << bad;
        EXPECT_NEAR (amplitudeAt (audio.getReadPointer (1), length, 50.0) / 0.5, reference.high, 1.0e-4) << bad;
    }
}

TEST (BandSplitter, CutoffStaysBelowHalfTheSampleRateSoTheFiltersStayStable)
{
    // At 1500 Hz the 1000 Hz request comes back as 675 Hz, which is 0.45 of the rate and below the
    // 750 Hz Nyquist frequency. NaN and negative requests give 1 Hz.
    EXPECT_EQ (brellis::BandSplitter2::limitedCutoff (1000.0f, 1500.0), 675.0f);
    EXPECT_EQ (brellis::BandSplitter2::limitedCutoff (1000.0f, 48000.0), 1000.0f);
    EXPECT_EQ (brellis::BandSplitter2::limitedCutoff (std::numeric_limits<float>::quiet_NaN(), 48000.0), 1.0f);
    EXPECT_EQ (brellis::BandSplitter2::limitedCutoff (-5.0f, 48000.0), 1.0f);

    // At 1500 Hz a 1000 Hz crossover would sit past the Nyquist frequency: a 100 Hz tone
    // still comes out as a bounded tone with no offset.
    constexpr double rate = 1500.0;
    // Ten seconds at 1500 Hz, processed in blocks of 150.
    constexpr int length = 15000;
    auto splitter = std::make_unique<brellis::BandSplitter2>();
    splitter->setBusesLayout (layoutOf (juce::AudioChannelSet::stereo()));
    splitter->setRateAndBufferSizeDetails (rate, 150);
    splitter->prepareToPlay (rate, 150);
    splitter->crossoverFrequency = 1000.0f;

    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    for (int i = 0; i < length; ++i)
        audio.setSample (0, i, 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / rate)));

    processInBlocks (*splitter, audio, 150);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_FALSE (brellis::NonFiniteGuard::containsNonFinite (audio.getReadPointer (channel), length));
        // In the second half each output must stay below 1 in magnitude, and its mean must stay
        // within 1e-3 of zero.
        EXPECT_LT (audio.getMagnitude (channel, length / 2, length / 2), 1.0f) << channel;
        double mean = 0.0;
        for (int i = length / 2; i < length; ++i)
            mean += audio.getSample (channel, i);
        EXPECT_LT (std::abs (mean / (length / 2)), 1.0e-3) << channel;
    }
}

} // namespace
