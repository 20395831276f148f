#include "visualisation/SpectrumAnalyzerKernel.h"
#include "visualisation/SpectrumAnalyzerViewWithFreqFilter.h"

#include "VisualisationFakes.h"
#include "support/MessageLoop.h"
#include "support/RealtimeCounters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

using brellis::FreqFilter;
using brellis::SpectrumAnalyzerKernel;
using brellis::SpectrumAnalyzerViewWithFreqFilter;
using tolvane::test::FakeFrequencyParameter;
using tolvane::test::FakeLevelsSpectrum;
using tolvane::test::FakeSpectrumSource;

constexpr float negInf = -std::numeric_limits<float>::infinity();

TEST (SpectrumAnalyzerKernel, AveragesTheChannelsAndFallsSixtyDecibelsPerSecond)
{
    FakeSpectrumSource source (2, 4);
    double now = 100.0;
    SpectrumAnalyzerKernel kernel (source, [&] { return now; });

    EXPECT_EQ (kernel.readSpectrum(), brellis::SpectrumFrame ({ std::vector<float> (4, negInf) }));

    // One silent channel of two: each bin 6.02 dB below the other channel's level.
    source.publish ({ { 1.0f, 0.5f, 0.1f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
    EXPECT_EQ (kernel.readSpectrum()[0][0], negInf); // taken one message-loop turn later
    tolvane::test::pumpMessages (20);

    auto levels = kernel.readSpectrum();
    ASSERT_EQ (levels.size(), 1u);
    EXPECT_NEAR (levels[0][0], -6.0206f, 1.0e-3f);
    EXPECT_NEAR (levels[0][1], -12.0412f, 1.0e-3f);
    EXPECT_NEAR (levels[0][2], -26.0206f, 1.0e-3f);
    EXPECT_EQ (levels[0][3], negInf);

    // Silence follows: the levels fall at 60 dB per second until the floor.
    source.publish ({ { 0.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 0.0f } });
    tolvane::test::pumpMessages (20);
    now += 0.5;
    std::vector<float> read;
    kernel.readFirstChannel (read);
    EXPECT_NEAR (read[0], -36.0206f, 1.0e-3f);
    now += 2.0;
    EXPECT_LT (kernel.readSpectrum()[0][0], -120.0f);
    EXPECT_EQ (kernel.binSize(), 4);
    EXPECT_EQ (kernel.numChannels(), 2);
}

TEST (FreqFilter, HandleSitsOnTheCrossoverAndWritesTheFrequencyOfItsPosition)
{
    auto freq = std::make_shared<FakeFrequencyParameter>();
    FreqFilter filter (freq);
    filter.setBounds (0, 0, 546, 280);

    // At 100 Hz: knee at log10 (10) / 3.30103, bottom corner at 250 Hz; handle on the -40 dB line.
    EXPECT_NEAR (FreqFilter::relativeX (100.0f), 0.3029f, 1.0e-4f);
    EXPECT_NEAR (FreqFilter::relativeX (250.0f), 0.4235f, 1.0e-4f);
    EXPECT_NEAR (FreqFilter::levelLineY(), 3.0f / 7.0f, 1.0e-6f);
    const auto handleCentre = filter.getSlider().getHandle().getBounds().getCentre() + filter.getSlider().getPosition();
    EXPECT_NEAR (handleCentre.x, 0.3029f * 546.0f, 1.0);
    EXPECT_NEAR (handleCentre.y, 280.0f * 3.0f / 7.0f, 1.0);

    const auto shape = filter.makeShape().getBounds();
    EXPECT_NEAR (shape.getY(), 120.0f, 0.01f);
    EXPECT_NEAR (shape.getRight(), 0.4235f * 546.0f, 0.1f);

    // Positions and what they write: 0 writes 0, left of the plot 10 Hz, past 1000 Hz
    // whatever the position says, limited by the parameter.
    EXPECT_EQ (FreqFilter::frequencyForPosition (0.0f), 0.0f);
    EXPECT_EQ (FreqFilter::frequencyForPosition (-0.2f), 10.0f);
    EXPECT_NEAR (FreqFilter::frequencyForPosition (0.3029f), 100.0f, 0.05f);

    // Dragging the handle: grabbing keeps the value, moving writes start + distance / width.
    auto& slider = filter.getSlider();
    const auto grab = slider.getHandle().getBounds().getCentre().toFloat();
    slider.mouseDown (tolvane::test::mouseEventAt (slider, grab));
    EXPECT_TRUE (freq->written.empty());

    slider.mouseDrag (tolvane::test::mouseEventAt (slider, grab.translated (-0.1f * 546.0f, 0.0f), true));
    ASSERT_EQ (freq->written.size(), 1u);
    EXPECT_NEAR (freq->written.back(), 10.0f * std::pow (10.0f, 3.30103f * 0.2029f), 0.5f);

    slider.mouseDrag (tolvane::test::mouseEventAt (slider, grab.translated (-200.0f, 0.0f), true));
    EXPECT_EQ (freq->written.back(), 10.0f);
    EXPECT_EQ (freq->rangedValue(), 10.0f);

    slider.mouseDrag (tolvane::test::mouseEventAt (slider, grab.translated (0.5f * 546.0f, 0.0f), true));
    EXPECT_NEAR (freq->written.back(), 10.0f * std::pow (10.0f, 3.30103f * 0.8029f), 5.0f);
    EXPECT_EQ (freq->rangedValue(), 1000.0f);
    EXPECT_EQ (freq->gestures, 0);

    // The handle follows the parameter and stops at the 1000 Hz point.
    EXPECT_NEAR (FreqFilter::relativeX (freq->rangedValue()), 0.6059f, 1.0e-4f);
    const auto stopped = filter.getSlider().getHandle().getBounds().getCentre();
    EXPECT_NEAR (stopped.x, 0.6059f * 546.0f, 1.0);
}

struct SpectrumViewFixture : ::testing::Test
{
    static constexpr int width = 582, height = 300;

    std::vector<float> levels = std::vector<float> (4097, -60.0f);
    FakeLevelsSpectrum source { levels };
    std::shared_ptr<FakeFrequencyParameter> freq = std::make_shared<FakeFrequencyParameter>();
    SpectrumAnalyzerViewWithFreqFilter view { source, freq };

    juce::Image snapshot()
    {
        view.getSpectrumPath().renderFrame (1.0f);
        return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    }

    juce::Point<int> plotPoint (float relativeX, float relativeY) const
    {
        const auto plot = view.getPlotBounds();
        return { plot.getX() + static_cast<int> (relativeX * static_cast<float> (plot.getWidth())),
                 plot.getY() + static_cast<int> (relativeY * static_cast<float> (plot.getHeight())) };
    }

    SpectrumViewFixture() { view.setBounds (0, 0, width, height); }
};

// A flat spectrum at -60 dB: the curve's fill below 4/7 of the plot height, its gradient
// bright near the curve, the crossover shape over it, grid and card above the curve.
TEST_F (SpectrumViewFixture, RendersTheCurveTheCrossoverAndTheGrid)
{
    EXPECT_EQ (view.getPlotBounds(), juce::Rectangle<int> (36, 20, width - 36, height - 20));

    const auto image = snapshot();
    const auto at = [&] (float x, float y) { const auto p = plotPoint (x, y); return image.getPixelAt (p.x, p.y); };

    const auto card = juce::Colour (0xff2a292f);
    const auto fillTop = 80.0f / 140.0f;

    // Above the curve, away from grid lines: the card.
    EXPECT_EQ (at (0.8f, 0.3f), card);
    // Just under the curve, right of the crossover shape: the gradient (white to orange at
    // 0.3 over the height) screened over the card: light and warm.
    const auto underCurve = at (0.8f, fillTop + 0.02f);
    EXPECT_GT (underCurve.getRed(), 140);
    EXPECT_GT (underCurve.getRed(), underCurve.getBlue());
    // Further down the fill darkens towards the orange end at 0.3.
    const auto nearBottom = at (0.8f, 0.97f);
    EXPECT_LT (nearBottom.getBrightness(), underCurve.getBrightness());
    EXPECT_GT (nearBottom.getRed(), nearBottom.getBlue() + 20);
    // Inside the crossover shape (below -40 dB, left of the knee) the orange shape lies over
    // the curve; above the curve and the shape, the card stays.
    const auto inShape = at (0.15f, 0.5f);
    EXPECT_GT (inShape.getRed(), inShape.getGreen());
    EXPECT_EQ (at (0.15f, 0.3f).getRed(), card.getRed());

    // Grid: the 0 dB line (1/7 down) is gray, lighter than the card.
    const auto gridRow = plotPoint (0.8f, 1.0f / 7.0f);
    EXPECT_GT (image.getPixelAt (gridRow.x, gridRow.y).getBrightness(), card.getBrightness());
}

TEST_F (SpectrumViewFixture, WithoutChannelsShowsOnlyGridAndLabels)
{
    source.channels = 0;
    view.setSpectrumProvider (source);
    EXPECT_FALSE (view.getSpectrumPath().isVisible());
    EXPECT_FALSE (view.getFreqFilter().isVisible());

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f);
    const auto p = plotPoint (0.8f, 0.8f);
    EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0u); // nothing drawn there: transparent
}

TEST_F (SpectrumViewFixture, LevelsAtTheFloorDrawNoCurveAndAQuietFrameRepaintsNothing)
{
    std::fill (source.levels.begin(), source.levels.end(), -130.0f);
    const auto image = snapshot();
    const auto p = plotPoint (0.8f, 0.99f);
    EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colour (0xff2a292f));
    EXPECT_FALSE (view.getSpectrumPath().renderFrame (1.0f));
}

// A frame rewrites only the rows between the curve's last height and its new one; the
// image must be that of a view that draws the new levels from scratch.
TEST_F (SpectrumViewFixture, AFrameRedrawsOnlyWhatMovedAndEndsAsAFreshDrawing)
{
    auto& path = view.getSpectrumPath();
    std::mt19937 random (3);
    std::uniform_real_distribution<float> jagged (-90.0f, -30.0f);

    for (int frame = 0; frame < 4; ++frame)
    {
        for (auto& l : source.levels)
            l = jagged (random);

        path.renderFrame (1.0f);
    }

    // A flat step from -60 dB to -50 dB: only rows between the two heights repaint.
    std::fill (source.levels.begin(), source.levels.end(), -60.0f);
    path.renderFrame (1.0f);
    std::fill (source.levels.begin(), source.levels.end(), -50.0f);
    ASSERT_TRUE (path.renderFrame (1.0f));

    const auto plotHeight = static_cast<float> (view.getPlotBounds().getHeight());
    juce::RectangleList<int> repainted;

    for (const auto& area : path.getLastRepaintAreas())
        repainted.add (area);

    const auto band = repainted.getBounds();
    EXPECT_EQ (band.getWidth(), path.getWidth());
    EXPECT_NEAR (band.getY(), 70.0f / 140.0f * plotHeight, 1.0f);
    EXPECT_NEAR (band.getBottom(), 80.0f / 140.0f * plotHeight, 1.0f);

    for (auto& l : source.levels)
        l = jagged (random);

    path.renderFrame (1.0f);

    FakeLevelsSpectrum sameLevels { source.levels };
    SpectrumAnalyzerViewWithFreqFilter fresh { sameLevels, freq };
    fresh.setBounds (view.getBounds());
    fresh.getSpectrumPath().renderFrame (1.0f);

    const auto& drawn = path.getImage();
    const auto& expected = fresh.getSpectrumPath().getImage();
    ASSERT_EQ (drawn.getBounds(), expected.getBounds());

    const juce::Image::BitmapData a (drawn, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < drawn.getHeight(); ++y)
        differing += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), static_cast<std::size_t> (drawn.getWidth() * a.pixelStride)) != 0 ? 1 : 0;

    EXPECT_EQ (differing, 0) << "rows that differ";
}

TEST_F (SpectrumViewFixture, AFrameAllocatesNothingAfterTheFirst)
{
    if (! tolvane::test::ScopedRealtimeCounter::isAvailable())
        GTEST_SKIP();

    FakeSpectrumSource analyser (2, 4097);
    double now = 0.0;
    SpectrumAnalyzerKernel kernel (analyser, [&] { return now; });
    view.setSpectrumProvider (kernel);
    analyser.publish ({ std::vector<float> (4097, 0.01f), std::vector<float> (4097, 0.02f) });
    tolvane::test::pumpMessages (20);
    analyser.publish ({ std::vector<float> (4097, 0.0f), std::vector<float> (4097, 0.0f) });
    tolvane::test::pumpMessages (20);
    view.getSpectrumPath().renderFrame (1.0f);

    tolvane::test::ScopedRealtimeCounter counter;

    for (int frame = 0; frame < 10; ++frame)
    {
        now += 1.0 / 30.0; // the curve falls 2 dB between frames
        EXPECT_TRUE (view.getSpectrumPath().renderFrame (1.0f));
    }

    EXPECT_EQ (counter.counts().allocations, 0);
}

} // namespace
