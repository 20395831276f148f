#include "visualisation/SpectrumFillReducer.h"
#include "visualisation/SpectrumPathSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <random>

namespace
{

using brellis::ClipVertex;
using brellis::Rasteriser;
using brellis::RenderPass;
using brellis::Rgba;
using brellis::SpectrumAnalyzerDrawMode;
using brellis::SpectrumPathSteps;

constexpr int level = SpectrumPathSteps::defaultSubdivideLevel;

std::vector<ClipVertex> allVertices (const std::vector<float>& x, const std::vector<float>& y, SpectrumAnalyzerDrawMode mode)
{
    std::vector<ClipVertex> v (static_cast<size_t> (SpectrumPathSteps::numVertices (static_cast<int> (x.size()))));
    SpectrumPathSteps::writeVertices (x, y, level, mode, v);
    return v;
}

TEST (SpectrumPathSteps, TwoBinsGiveNineCurvePointsEachAsALowerAndAnUpperVertex)
{
    EXPECT_EQ (SpectrumPathSteps::numVertices (2), 18);
    EXPECT_EQ (SpectrumPathSteps::numVertices (4097), 16 * 4097 - 14);

    const std::vector<float> x { 0.0f, 1.0f }, y { 0.25f, 0.75f };
    const auto v = allVertices (x, y, SpectrumAnalyzerDrawMode::fill);

    // First point on the first bin, last point exactly on the last bin; lower ones on the bottom edge.
    EXPECT_FLOAT_EQ (v[1][0], -1.0f);
    EXPECT_FLOAT_EQ (v[1][1], 0.5f);
    EXPECT_FLOAT_EQ (v[17][0], 1.0f);
    EXPECT_FLOAT_EQ (v[17][1], -0.5f);

    for (size_t i = 0; i < v.size(); i += 2)
    {
        EXPECT_FLOAT_EQ (v[i][1], -1.0f);
        EXPECT_FLOAT_EQ (v[i][0], v[i + 1][0]);
        EXPECT_FLOAT_EQ (v[i][3], 1.0f);
    }
}

TEST (SpectrumPathSteps, HermiteFormUsesTheSectionTangents)
{
    // Section 0 of bins at y 0, 0, 1 (device y 1, 1, -1 flipped): T0 = 0, T1 = p2 - p0.
    const std::vector<float> x { 0.0f, 0.5f, 1.0f }, y { 0.0f, 0.0f, 1.0f };
    const auto t = 0.5f;
    const auto h1 = t * t * t - t * t;
    const auto q = SpectrumPathSteps::curvePoint (x, y, 0, t);

    EXPECT_NEAR (q.y, -(-1.0f + 2.0f * h1), 1.0e-6f); // dips above the flat line before rising
    EXPECT_GT (q.y, 1.0f);
}

TEST (SpectrumPathSteps, FlatSpectrumDrawsAStraightEdgeAndLevelsAtTheFloorLieOnTheBottom)
{
    std::vector<float> x (32);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float> (i) / 31.0f;

    for (const auto relativeY : { 0.3f, 1.0f })
    {
        const std::vector<float> y (32, relativeY);
        const auto v = allVertices (x, y, SpectrumAnalyzerDrawMode::fill);

        for (size_t i = 1; i < v.size(); i += 2)
            ASSERT_FLOAT_EQ (v[i][1], 1.0f - 2.0f * relativeY) << i;
    }

    // Every bin on the floor: the filled area has no height, no pixel is drawn.
    RenderPass pass;
    pass.begin (64, 32);
    const auto v = allVertices (x, std::vector<float> (32, 1.0f), SpectrumAnalyzerDrawMode::fill);
    Rasteriser::fillTriangleStrip (v, pass, [] (float, float) { return Rgba { 1, 1, 1, 1 }; });
    EXPECT_TRUE (pass.getTouchedArea().isEmpty());
}

TEST (SpectrumPathSteps, LineModeLeavesTheLowerVerticesOnTheCurve)
{
    const std::vector<float> x { 0.0f, 0.4f, 1.0f }, y { 0.2f, 0.6f, 0.5f };
    const auto fill = allVertices (x, y, SpectrumAnalyzerDrawMode::fill);
    const auto line = allVertices (x, y, SpectrumAnalyzerDrawMode::line);

    for (size_t i = 0; i < line.size(); i += 2)
    {
        EXPECT_EQ (line[i], line[i + 1]);
        EXPECT_EQ (line[i + 1], fill[i + 1]);
    }
}

TEST (SpectrumPathSteps, FragmentRunsFromStartAtTheTopToEndAtTheBottom)
{
    const Rgba start { 1.0f, 1.0f, 1.0f, 1.0f }, end { 1.0f, 0.7f, 0.25f, 0.3f };

    const auto top = SpectrumPathSteps::fragment (0.0f, 200.0f, start, end);
    const auto half = SpectrumPathSteps::fragment (100.0f, 200.0f, start, end);
    const auto bottom = SpectrumPathSteps::fragment (200.0f, 200.0f, start, end);

    EXPECT_EQ (top, start);
    EXPECT_EQ (bottom, end);
    EXPECT_FLOAT_EQ (half.g, 0.85f);
    EXPECT_FLOAT_EQ (half.b, 0.625f);
    EXPECT_FLOAT_EQ (half.a, 0.65f);
}

// The fill is reduced to the pixel columns before it is rasterised; the pixels must be
// those of the whole strip, up to rounding where a pixel centre lies on the curve.
TEST (SpectrumFillReducer, CoversThePixelsOfTheWholeStrip)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> levels (0.05f, 0.95f);

    for (const auto bins : { 2, 9, 257, 1025 })
    {
        std::vector<float> x (static_cast<size_t> (bins)), y (static_cast<size_t> (bins));

        for (int i = 0; i < bins; ++i)
        {
            // Logarithmic spacing crowding to the right, with the first bins clamped to 0.
            const auto f = 24000.0f * static_cast<float> (i) / static_cast<float> (bins - 1);
            x[static_cast<size_t> (i)] = std::log10 (std::clamp (f, 10.0f, 20000.0f) / 10.0f) / std::log10 (2000.0f);
            y[static_cast<size_t> (i)] = levels (random);
        }

        const auto paint = [] (float, float py) { return Rgba { 1.0f, py / 100.0f, 0.0f, 1.0f }; };

        RenderPass whole, reduced;
        whole.begin (173, 61);
        reduced.begin (173, 61);

        Rasteriser::fillTriangleStrip (allVertices (x, y, SpectrumAnalyzerDrawMode::fill), whole, paint);

        // The reducer has reduced other levels over the same bins first: what it keeps
        // between frames depends on the bins alone.
        brellis::SpectrumFillReducer reducer;
        std::vector<float> before (y.size());
        std::transform (y.begin(), y.end(), before.begin(), [] (float v) { return 1.0f - v; });
        reducer.reduce (x, before, level, reduced.getWidth());
        reducer.reduce (x, y, level, reduced.getWidth());

        for (int r = 0; r < reducer.getNumRuns(); ++r)
            Rasteriser::fillTriangleStrip (reducer.getRun (r), reduced, paint);

        int differing = 0, differingFromColumns = 0;

        for (int py = 0; py < whole.getHeight(); ++py)
            for (int px = 0; px < whole.getWidth(); ++px)
            {
                differing += std::memcmp (&whole.at (px, py), &reduced.at (px, py), sizeof (RenderPass::Pixel)) != 0 ? 1 : 0;

                // The per-column drawing covers each column from its first covered row down.
                const auto drawn = whole.at (px, py).r != 0;
                differingFromColumns += drawn != (py >= reducer.firstCoveredRow (px, whole.getHeight())) ? 1 : 0;
            }

        EXPECT_LE (differing, 2) << bins << " bins";
        EXPECT_LE (differingFromColumns, 2) << bins << " bins";
    }
}

TEST (SpectrumFillReducer, ALevelThatIsNotANumberReachesNoPixel)
{
    // All bins on the bottom edge but one that is not a number (or infinite): no column
    // may be covered from any row above the bottom.
    for (const auto broken : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() })
    {
        std::vector<float> x, y;
        for (int i = 0; i < 9; ++i)
        {
            x.push_back (static_cast<float> (i) / 8.0f);
            y.push_back (i == 4 ? broken : 1.0f);
        }

        brellis::SpectrumFillReducer reducer;
        reducer.reduce (x, y, level, 64);

        for (int column = 0; column < 64; ++column)
            EXPECT_EQ (reducer.firstCoveredRow (column, 40), 40) << "column " << column << ", level " << broken;
    }
}

TEST (Rasteriser, SharedEdgesAreFilledOnceAndLinesStopBeforeTheirEnd)
{
    // Two triangles of a quad blended at half alpha: a doubly covered pixel would be brighter.
    RenderPass pass;
    pass.begin (8, 8);
    const std::vector<ClipVertex> quad { { -1, -1, 0, 1 }, { 1, -1, 0, 1 }, { -1, 1, 0, 1 }, { 1, 1, 0, 1 } };
    Rasteriser::fillTriangleStrip (quad, pass, [] (float, float) { return Rgba { 1, 1, 1, 0.5f }; });

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ (pass.at (x, y).r, 128) << x << "," << y;

    pass.begin (8, 8);
    const std::vector<ClipVertex> line { { -1, 0.125f, 0, 1 }, { 0, 0.125f, 0, 1 } };
    Rasteriser::drawLineStrip (line, pass, [] (float, float) { return Rgba { 1, 1, 1, 1 }; });
    EXPECT_EQ (pass.getTouchedArea(), juce::Rectangle<int> (0, 3, 4, 1));
}

} // namespace
