#include "visualisation/LevelMeterArea.h"
#include "visualisation/LevelMeterCoordinator.h"

#include "VisualisationFakes.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

namespace
{

using brellis::LevelMeterArea;
using brellis::PeakDBText;
using brellis::Rgba;
using namespace brellis::LevelMeter;

struct Heights
{
    std::vector<float> peak, rms, hold;

    FragmentInputs inputs() const
    {
        const RenderResourceBuffers buffers (1);
        auto in = buffers.fragmentInputs();
        in.peakHeights = peak.data();
        in.rmsHeights = rms.data();
        in.peakHoldHeights = hold.data();
        in.numChannels = static_cast<int> (peak.size());
        return in;
    }
};

TEST (LevelMeterScale, TickLevelsSitWhereTheCurvedScalePutsThem)
{
    const std::pair<float, float> cases[] { { 12.0f, 0.0f }, { 0.0f, 0.2385f }, { -12.0f, 0.4152f }, { -24.0f, 0.5743f },
                                            { -36.0f, 0.7230f }, { -48.0f, 0.8643f }, { -60.0f, 1.0f }, { -200.0f, 1.0f },
                                            { -std::numeric_limits<float>::infinity(), 1.0f } };

    for (const auto& [dB, height] : cases)
        EXPECT_NEAR (Coordinator::heightForLevel (dB), height, 1.0e-4f) << dB;
}

TEST (LevelMeterSteps, FullScaleSineShowsGreenUpToTheZeroLineAndNothingOrange)
{
    const auto z = Coordinator::heightForLevel (0.0f);
    const auto r = Coordinator::heightForLevel (-3.01f);
    EXPECT_NEAR (r, 0.2853f, 1.0e-4f);

    const Heights h { { z }, { r }, { z } };
    const auto in = h.inputs();

    // Above the 0 dB line: nothing.
    EXPECT_EQ (Steps::fragment (0.5f, z - 0.01f, in).a, 0.0f);
    // Between the peak and the RMS top: green at half strength; below the RMS top: full green.
    const auto half = Steps::fragment (0.5f, (z + r) * 0.5f, in);
    const auto full = Steps::fragment (0.5f, r + 0.01f, in);
    EXPECT_NEAR (half.a, 0.5f, 1.0e-6f);
    EXPECT_NEAR (full.a, 1.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (full.g, 1.0f);
    EXPECT_LT (full.r, 0.02f);

    // Bottom edge: the start green (0.2, 1, 0.5).
    const auto bottom = Steps::fragment (0.5f, 1.0f, in);
    EXPECT_NEAR (bottom.r, 0.2f, 1.0e-5f);
    EXPECT_NEAR (bottom.b, 0.5f, 1.0e-5f);
}

TEST (LevelMeterSteps, PeakAboveZeroShowsOrangeToRedUpToItsHeightAndTheHoldLine)
{
    const auto p = Coordinator::heightForLevel (6.0f);
    EXPECT_NEAR (p, 0.1370f, 1.0e-4f);

    const auto z = Coordinator::heightForLevel (0.0f);
    const Heights h { { p, 1.0f }, { 0.5f, 1.0f }, { p, 0.9f } };
    const auto in = h.inputs();

    // Left channel just below its peak top: the positive area's colours at half strength.
    const auto justBelowZero = Steps::fragment (0.25f, z - 0.001f, in);
    EXPECT_NEAR (justBelowZero.r, 0.5f, 0.01f); // (1, 0.5, 0) x 0.5
    EXPECT_NEAR (justBelowZero.g, 0.25f, 0.01f);
    const auto nearPeak = Steps::fragment (0.25f, p + 0.006f, in);
    EXPECT_GT (nearPeak.r, justBelowZero.r); // towards the red end, kept at 2.0
    EXPECT_LT (nearPeak.g, justBelowZero.g);
    EXPECT_EQ (Steps::fragment (0.25f, p - 0.006f, in).a, 0.0f);
    // The hold line adds full strength at its height.
    EXPECT_GT (Steps::fragment (0.25f, p + 0.004f, in).a, 1.0f);
    // Right channel: silent except its hold line at 0.9.
    EXPECT_EQ (Steps::fragment (0.75f, 0.5f, in).a, 0.0f);
    EXPECT_NEAR (Steps::fragment (0.75f, 0.9f, in).a, 1.0f, 1.0e-6f);
}

TEST (PeakDBText, FormatsAndColoursTheHighestPeak)
{
    const std::tuple<float, const char*, bool> cases[] { { -70.1f, "- inf dB", false }, { -70.0f, "-70.0 dB", false },
                                                         { 0.0f, "+0.0 dB", true }, { 3.24f, "+3.2 dB", true },
                                                         { -12.5f, "-12.5 dB", false },
                                                         { -std::numeric_limits<float>::infinity(), "- inf dB", false } };

    for (const auto& [dB, text, red] : cases)
    {
        EXPECT_EQ (PeakDBText::textFor (dB), juce::String (text)) << dB;
        EXPECT_EQ (PeakDBText::colourFor (dB) == juce::Colour (0xffff3b30), red) << dB;
    }
}

TEST (PeakDBText, AClickResetsThePeak)
{
    tolvane::test::FakeLevels levels (2);
    levels.maxPeak = -3.0f;
    PeakDBText text (levels, 12.0f);
    text.setBounds (0, 0, 60, 28);
    EXPECT_EQ (text.getText(), "-3.0 dB");

    text.mouseUp (tolvane::test::mouseEventAt (text, { 30.0f, 14.0f }));
    EXPECT_EQ (levels.resets, 1);
    EXPECT_EQ (text.getText(), "- inf dB");
}

// The peak arrives with every reading of the levels; one that leaves the text as it is
// costs no allocation.
TEST (PeakDBText, AReadingThatKeepsTheTextAllocatesNothing)
{
    if (! tolvane::test::ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP();

    tolvane::test::FakeLevels levels (2);
    PeakDBText text (levels, 12.0f);
    levels.peakPublisher.send (-3.01f);

    tolvane::test::ScopedRealtimeCounter counter;

    for (int reading = 0; reading < 10; ++reading)
        levels.peakPublisher.send (-3.02f);

    EXPECT_EQ (counter.counts().allocations, 0);
    EXPECT_EQ (text.getText(), "-3.0 dB");
}

TEST (LevelMeterArea, WidthFollowsTheChannelCountAndAStaleFrameWritesNothing)
{
    tolvane::test::FakeLevels levels (2);
    levels.setAll (-6.0f, -9.0f, -6.0f);
    LevelMeterArea area (levels);
    area.setBounds (0, 0, 100, 300);

    EXPECT_EQ (area.getLevelMeterView().getWidth(), 16);
    EXPECT_EQ (LevelMeterArea::levelMeterWidth (6), 18);
    EXPECT_EQ (LevelMeterArea::levelMeterWidth (12), 36);

    levels.setChannels (12); // the arrays still hold two channels for a moment
    EXPECT_EQ (area.getLevelMeterView().getWidth(), 36);
    auto* coordinator = area.getLevelMeterView().getIndicatorView().getCoordinator();
    ASSERT_NE (coordinator, nullptr);
    EXPECT_EQ (coordinator->getRenderResources().peakHeightsBuffer.numElements(), 12u);
    EXPECT_FALSE (coordinator->prepareFrame (36, 272));

    levels.setAll (-6.0f, -9.0f, -6.0f);
    EXPECT_TRUE (coordinator->prepareFrame (36, 272));
    EXPECT_FALSE (coordinator->prepareFrame (36, 272)); // nothing moved: no redraw

    levels.setChannels (0);
    EXPECT_EQ (area.getLevelMeterView().getWidth(), 0);
    EXPECT_EQ (area.getLevelMeterView().getIndicatorView().getCoordinator(), nullptr);
}

// The rendered meter, checked at chosen pixels: a stereo meter, left at a 0 dBFS sine
// (peak 0 dB, RMS -3.01 dB), right silent with its hold mark at -24 dB.
TEST (LevelMeterView, RendersBarsOverTheBackgroundWithTheGridAbove)
{
    tolvane::test::FakeLevels levels (2);
    levels.peaks = { 0.0f, -200.0f };
    levels.rms = { -3.01f, -200.0f };
    levels.holds = { 0.0f, -24.0f };

    LevelMeterView meter (levels, 2);
    meter.setBounds (0, 0, 16, 200);
    meter.getIndicatorView().renderFrame (1.0f);
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);

    const auto pixel = [&] (int x, float relativeY) { return image.getPixelAt (x, static_cast<int> (relativeY * 200.0f)); };
    const auto background = juce::Colour (0xff191919);

    // Left bar, bottom: full green screened over the background.
    EXPECT_GT (pixel (4, 0.9f).getGreen(), 240);
    EXPECT_LT (pixel (4, 0.9f).getRed(), 90);
    // Left bar between the peak and RMS tops: dimmer green.
    const auto between = pixel (4, 0.262f);
    EXPECT_GT (between.getGreen(), 60);
    EXPECT_LT (between.getGreen(), 120);
    // Above the 0 dB line: background only.
    EXPECT_EQ (pixel (4, 0.1f), background);
    // Right bar: background, except its hold line.
    EXPECT_EQ (pixel (12, 0.5f), background);
    EXPECT_GT (pixel (12, 0.5743f).getGreen(), 200);
    // The channel border in the middle: a grid line, gray over the bars.
    EXPECT_NE (pixel (8, 0.9f), pixel (4, 0.9f));
}

// A meter frame repaints only the rows whose pixels changed: where the bar's top moved,
// not the whole bar; a frame that changes nothing repaints nothing.
TEST (LevelMeterView, AFrameRepaintsOnlyTheRowsThatChanged)
{
    tolvane::test::FakeLevels levels (2);
    levels.setAll (-6.0f, -9.0f, -3.0f);

    IndicatorView view (levels, 2);
    view.setBounds (0, 0, 16, 200);
    view.renderFrame (1.0f);

    levels.peaks[0] = -7.0f;
    ASSERT_TRUE (view.renderFrame (1.0f));

    juce::Rectangle<int> repainted;
    for (const auto& area : view.getLastRepaintAreas())
        repainted = repainted.isEmpty() ? area : repainted.getUnion (area);

    const auto before = Coordinator::heightForLevel (-6.0f) * 200.0f;
    const auto after = Coordinator::heightForLevel (-7.0f) * 200.0f;
    EXPECT_LE (repainted.getY(), static_cast<int> (std::floor (before)) + 1);
    EXPECT_GE (repainted.getBottom(), static_cast<int> (std::ceil (after)) - 1);
    EXPECT_LT (repainted.getHeight(), 20);

    // The same levels again: nothing to draw, nothing repainted.
    EXPECT_FALSE (view.renderFrame (1.0f));
}

// The meter redraws only the rows that can change: after levels rising, falling and a
// hold moving, its image is the image of a meter drawn at once at the last levels.
TEST (LevelMeterView, FramesDrawnInPartsEndAsAFreshDrawing)
{
    tolvane::test::FakeLevels levels (3);
    IndicatorView view (levels, 3);
    view.setBounds (0, 0, 24, 233);

    const float steps[][3] = { { -6.0f, -9.0f, -3.0f }, { -1.0f, -4.0f, -1.0f }, { 3.5f, -2.0f, 3.5f },
                               { -30.0f, -33.0f, 3.5f }, { -59.0f, -61.0f, -20.0f }, { -12.3f, -15.7f, -12.3f } };

    for (const auto& step : steps)
    {
        levels.setAll (step[0], step[1], step[2]);
        levels.peaks[1] = step[0] - 7.5f; // the channels apart
        levels.holds[2] = step[2] - 1.0f;
        view.renderFrame (1.0f);
    }

    IndicatorView fresh (levels, 3);
    fresh.setBounds (view.getBounds());
    fresh.renderFrame (1.0f);

    const auto& a = view.getImage();
    const auto& b = fresh.getImage();
    ASSERT_EQ (a.getBounds(), b.getBounds());

    auto differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

TEST (LevelMeterView, AFrameAllocatesNothingAfterTheFirst)
{
    if (! tolvane::test::ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP();

    tolvane::test::FakeLevels levels (12);
    levels.setAll (-6.0f, -9.0f, -3.0f);

    IndicatorView view (levels, 12);
    view.setBounds (0, 0, 36, 250);
    view.renderFrame (1.0f);

    tolvane::test::ScopedRealtimeCounter counter;

    for (int frame = 0; frame < 10; ++frame)
    {
        levels.peaks[0] = -6.0f - static_cast<float> (frame);
        view.renderFrame (1.0f);
    }

    EXPECT_EQ (counter.counts().allocations, 0);
}

} // namespace
