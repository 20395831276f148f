/*
 * Checks the pure mappings behind the displays. Rescale is a linear map between ranges. The
 * frequency scale runs logarithmically from 10 Hz to 20 kHz, with its inverse. The spectrum and
 * meter decibel scales, the gain-to-decibel conversion and the analyser's bin centre frequencies
 * are covered too, along with the spectrum grid's values, positions and labels. Each expectation
 * is a worked value, so a changed constant shows up as a failing number.
 */
#include "analysis/Decibels.h"
#include "visualisation/AnalyzerBins.h"
#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/Rescale.h"
#include "visualisation/SpectrumGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace brellis;

constexpr float negInf = -std::numeric_limits<float>::infinity();

TEST (Rescale, MapsLinearlyWithoutClampingAndMayRunBackwards)
{
    // The domain -120..20 maps onto 1..0. So -50 gives (−50 + 120) / 140 = 0.5, and 0 dB gives 1 −
    // 120/140 = 1/7. At 160 the uninterpolated value is 2, which gives −1.
    const Rescale<float> map ({ -120.0f, 20.0f }, { 1.0f, 0.0f });
    EXPECT_FLOAT_EQ (map.uninterpolate (-50.0f), 0.5f);
    EXPECT_FLOAT_EQ (map.interpolate (0.25f), 0.75f);
    EXPECT_FLOAT_EQ (map.rescale (0.0f), 1.0f / 7.0f);
    EXPECT_FLOAT_EQ (map.rescale (160.0f), -1.0f); // beyond the range: no clamp

    const auto values = map.rescale (std::vector<float> { 20.0f, -120.0f });
    EXPECT_EQ (values, (std::vector<float> { 0.0f, 1.0f }));
}

TEST (FrequencyScale, SingleValueIsUnclampedArrayFormIsClamped)
{
    struct Case { float f; double single; float array; };
    // The single-value numbers follow log10(f / 10) / log10(2000). 100 Hz gives 1 / 3.30103 =
    // 0.30293, 5 Hz gives −0.0912 and 40 kHz gives 1.0912. 0 Hz is the exception and gives 0; the
    // array form clamps every value into 0..1.
    const Case cases[] {
        { 0.0f, 0.0, 0.0f },
        { 5.0f, -0.0912, 0.0f },
        { 10.0f, 0.0, 0.0f },
        { 100.0f, 0.30293, 0.30293f },
        { 20000.0f, 1.0, 1.0f },
        { 40000.0f, 1.0912, 1.0f },
    };

    std::vector<float> freqs;
    for (const auto& c : cases)
    {
        EXPECT_NEAR (FreqsToRelativePosition::convert (c.f), c.single, 1.0e-4) << c.f;
        EXPECT_NEAR (frequencyToRelativeX (c.f), c.single, 1.0e-4) << c.f;
        freqs.push_back (c.f);
    }

    const auto array = FreqsToRelativePosition::convert (freqs);
    for (std::size_t i = 0; i < freqs.size(); ++i)
        EXPECT_NEAR (array[i], cases[i].array, 1.0e-4f) << freqs[i];
}

TEST (FrequencyScale, RelativeXBackToFrequency)
{
    // Exactly 0 maps back to 0 Hz. Positions below 0 clamp to 10 Hz and those above 1 clamp to 20
    // kHz.
    EXPECT_EQ (RelativePositionToFreqs::convert (0.0f), 0.0f);
    EXPECT_NEAR (RelativePositionToFreqs::convert (1.0e-6f), 10.0f, 1.0e-3f);
    EXPECT_NEAR (RelativePositionToFreqs::convert (1.0f), 20000.0f, 0.5f);
    EXPECT_EQ (RelativePositionToFreqs::convert (-0.5f), 10.0f);
    EXPECT_EQ (RelativePositionToFreqs::convert (1.5f), 20000.0f);

    // Going there and back must land within ten parts per million of the start.
    for (const auto f : { 37.0f, 100.0f, 999.0f, 12345.0f })
        EXPECT_NEAR (RelativePositionToFreqs::convert (static_cast<float> (FreqsToRelativePosition::convert (f))), f, f * 1.0e-5f);
}

TEST (LevelScales, SpectrumIsLinearAndTheMeterIsCurved)
{
    const DecibelsToRelativePositions spectrum;
    const LevelMeterDecibelsToRelativePositions meter;

    struct Case { float dB; double spectrumY; double meterY; };
    // The spectrum is linear: y = (20 − dB) / 140, clamped, so −30 gives 50/140. The meter spans
    // 12 to −60 dB with exponent 0.8: y = ((12 − dB) / 72)^0.8, so 0 dB gives (1/6)^0.8 ≈ 0.2385.
    // −80 dB and below clamp to 1.
    const Case cases[] {
        { 30.0f, 0.0, 0.0 },
        { 20.0f, 0.0, 0.0 },
        { 12.0f, 8.0 / 140.0, 0.0 },
        { 0.0f, 1.0 / 7.0, 0.238495 },
        { -30.0f, 50.0 / 140.0, std::pow (42.0 / 72.0, 0.8) }, // about 0.6497, not the linear 0.5833
        { -40.0f, 3.0 / 7.0, std::pow (52.0 / 72.0, 0.8) },
        { -80.0f, 5.0 / 7.0, 1.0 },
        { -120.0f, 1.0, 1.0 },
        { negInf, 1.0, 1.0 },
    };

    std::vector<float> levels;
    for (const auto& c : cases)
    {
        EXPECT_NEAR (spectrum.convert (c.dB), c.spectrumY, 1.0e-5) << c.dB;
        EXPECT_NEAR (meter.convert (c.dB), c.meterY, 1.0e-5) << c.dB;
        levels.push_back (c.dB);
    }

    const auto ys = spectrum.convert (levels);
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR (ys[i], cases[i].spectrumY, 1.0e-5) << levels[i];

    // Read through a base-class reference, the meter still yields its curved value, not the linear
    // 1/7.
    const DecibelsToRelativePositions& asBase = meter;
    EXPECT_NEAR (asBase.convert (0.0f), 0.238495, 1.0e-5) << "the meter keeps its own range and exponent";
}

TEST (Decibels, GainToLevel)
{
    // Uses 20·log10(gain): half gain gives −6.0206, double gives +6.0206 and zero gives −infinity.
    const auto levels = Decibels::gainBufferToDecibels ({ 1.0f, 0.5f, 0.1f, 0.0f, 2.0f });
    ASSERT_EQ (levels.size(), 5u);
    EXPECT_FLOAT_EQ (levels[0], 0.0f);
    EXPECT_NEAR (levels[1], -6.0206f, 1.0e-4f);
    EXPECT_NEAR (levels[2], -20.0f, 1.0e-4f);
    EXPECT_EQ (levels[3], negInf);
    EXPECT_NEAR (levels[4], 6.0206f, 1.0e-4f);
}

TEST (AnalyzerBins, CentreFrequenciesEndAtNyquist)
{
    // Bins step by (rate / 2) / (count − 1): 24000 / 4 = 6000. The last bin sits at Nyquist and
    // the first at 0.
    EXPECT_EQ (AnalyzerBins::centerFreqs (48000.0, 5), (std::vector<float> { 0.0f, 6000.0f, 12000.0f, 18000.0f, 24000.0f }));

    const auto bins = AnalyzerBins::centerFreqs (44100.0, 4097);
    ASSERT_EQ (bins.size(), 4097u);
    EXPECT_EQ (bins.front(), 0.0f);
    EXPECT_FLOAT_EQ (bins.back(), 22050.0f);
    EXPECT_FLOAT_EQ (AnalyzerBins::binIndexToCenterFreq (100, 48000.0, 4097), 100.0f * 24000.0f / 4096.0f);
}

TEST (SpectrumGrid, ValueListsPositionsAndLabels)
{
    const auto& freqs = SpectrumGrid::gridFreqs();
    // There are 29 values: 10–90, 100–900 and 1000–9000 in nines, then 10 kHz and 20 kHz.
    ASSERT_EQ (freqs.size(), 29u);
    EXPECT_EQ (freqs[0], 10.0f);
    EXPECT_EQ (freqs[8], 90.0f);
    EXPECT_EQ (freqs[9], 100.0f);
    EXPECT_EQ (freqs[26], 9000.0f);
    EXPECT_EQ (freqs[27], 10000.0f);
    EXPECT_EQ (freqs[28], 20000.0f);
    EXPECT_EQ (&freqs, &SpectrumGrid::gridFreqs()) << "computed once and shared";

    const auto vertical = SpectrumGrid::verticalLinePositions();
    EXPECT_NEAR (vertical.front(), 0.0f, 1.0e-6f);
    EXPECT_NEAR (vertical.back(), 1.0f, 1.0e-5f);

    const auto horizontal = SpectrumGrid::horizontalLinePositions();
    // The dB lines at −120, −80, −40, 0 and 20 sit at (20 − dB) / 140 on the spectrum scale, so
    // −80 lies at 5/7.
    const std::vector<float> expectedY { 1.0f, 5.0f / 7.0f, 3.0f / 7.0f, 1.0f / 7.0f, 0.0f };
    ASSERT_EQ (horizontal.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (horizontal[i], expectedY[i], 1.0e-6f);

    std::vector<std::string> tickLabels, levelLabels;
    for (const auto f : SpectrumGrid::tickFreqs())
        tickLabels.push_back (SpectrumGrid::freqToLabel (f));
    for (const auto dB : SpectrumGrid::gridDecibels())
        levelLabels.push_back (SpectrumGrid::decibelToLabel (dB));

    EXPECT_EQ (tickLabels, (std::vector<std::string> { "10", "100", "1k", "10k", "20k" }));
    EXPECT_EQ (levelLabels, (std::vector<std::string> { "-120", "-80", "-40", "0", "20" }));
    EXPECT_EQ (SpectrumGrid::freqToLabel (999.0f), "999");
    // From 1000 Hz up, labels use a k suffix; below that they show whole hertz.
    EXPECT_EQ (SpectrumGrid::freqToLabel (1000.0f), "1k");
}

} // namespace
