#include "visualisation/WidthCurve.h"

#include "VisualisationFakes.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/** Pixels of two images of one size that differ, and pixels the expected image draws. */
struct Comparison
{
    int differing = 0, drawn = 0;
};

Comparison compare (const juce::Image& actual, const juce::Image& expected)
{
    Comparison c;

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            c.differing += actual.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
            c.drawn += expected.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }

    return c;
}

} // namespace

// The width curve clears only the rows its last line covered: after the line has risen,
// its image is the image of a curve that only ever drew the risen line.
TEST (WidthCurve, ALineThatMovedLeavesNothingBehind)
{
    constexpr int bins = 4097;
    double now = 0.0;
    const auto level = [] (float gain) { return brellis::SpectrumFrame { std::vector<float> (bins, gain) }; };

    tolvane::test::FakeSpectrumSource moving (1, bins), settled (1, bins);
    brellis::WidthCurve curve (moving, [&] { return now; });
    brellis::WidthCurve fresh (settled, [&] { return now; });

    for (auto* c : { &curve, &fresh })
        c->setBounds (0, 0, 300, 150);

    moving.publish (level (0.01f));
    tolvane::test::pumpMessages (2);
    ASSERT_TRUE (curve.update());
    moving.publish (level (0.1f)); // higher: the line rises at once
    tolvane::test::pumpMessages (2);
    ASSERT_TRUE (curve.update());

    settled.publish (level (0.1f));
    tolvane::test::pumpMessages (2);
    ASSERT_TRUE (fresh.update());

    const auto& a = curve.getImage();
    const auto& b = fresh.getImage();
    ASSERT_EQ (a.getBounds(), b.getBounds());

    const auto c = compare (a, b);
    EXPECT_GT (c.drawn, 300);
    EXPECT_EQ (c.differing, 0);
}

// The curve lays, band by band, only the rows its line covers in each: what it paints is
// its whole image, for a line that rises and falls across the bands.
TEST (WidthCurve, PaintsItsWholeLine)
{
    constexpr int bins = 4097;
    double now = 0.0;
    tolvane::test::FakeSpectrumSource source (1, bins);
    brellis::WidthCurve curve (source, [&] { return now; });
    curve.setBounds (0, 0, 400, 150);

    std::vector<float> magnitudes (bins);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = 0.05f * (1.1f + std::sin (static_cast<float> (k) * 0.01f)) * std::exp (-static_cast<float> (k) / 1500.0f);

    source.publish ({ magnitudes });
    tolvane::test::pumpMessages (2);
    ASSERT_TRUE (curve.update());

    const auto painted = curve.createComponentSnapshot (curve.getLocalBounds(), true, 1.0f);
    juce::Image whole (juce::Image::ARGB, 400, 150, true);
    juce::Graphics (whole).drawImageAt (curve.getImage(), 0, 0);

    const auto c = compare (painted, whole);
    EXPECT_GT (c.drawn, 400);
    EXPECT_EQ (c.differing, 0);
}
