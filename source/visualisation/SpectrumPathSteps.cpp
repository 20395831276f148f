/*
 * Computes the vertices of the spectrum curve: between each pair of neighbouring bins a cubic
 * Hermite section is sampled subdivideLevel times, and each sample is emitted as a lower and an
 * upper vertex. writeVertices runs vertex for each index, vertex maps the index to a section and a
 * parameter, and curvePoint evaluates that section in device coordinates.
 */
#include "visualisation/SpectrumPathSteps.h"

#include <algorithm>

namespace brellis
{

int SpectrumPathSteps::numVertices (int binSize, int subdivideLevel) noexcept
{
    // With 4 bins at level 8: 2 x (8 x 3 + 1) = 50 vertices, that is 24 samples over three
    // sections plus the last bin's own point. Zero bins give zero.
    return binSize < 1 ? 0 : 2 * (subdivideLevel * (binSize - 1) + 1);
}

Rasteriser::Point SpectrumPathSteps::curvePoint (std::span<const float> x, std::span<const float> y, int i, float t) noexcept
{
    const auto last = static_cast<int> (std::min (x.size(), y.size())) - 1;
    const auto at = [&] (int k) -> Rasteriser::Point
    {
        const auto index = static_cast<std::size_t> (std::clamp (k, 0, last));
        // Relative positions in [0, 1] become device coordinates in [-1, 1].
        return { 2.0f * x[index] - 1.0f, 2.0f * y[index] - 1.0f };
    };

    const auto p0 = at (i), p1 = at (i + 1), p2 = at (i + 2);

    const auto t2 = t * t, t3 = t2 * t;
    // The cubic Hermite basis: H0 and H1 weight the end points, h0 and h1 weight the tangents.
    const auto H0 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const auto H1 = -2.0f * t3 + 3.0f * t2;
    const auto h0 = t3 - 2.0f * t2 + t;
    const auto h1 = t3 - t2;

    const Rasteriser::Point T0 { p1.x - p0.x, p1.y - p0.y };
    const Rasteriser::Point T1 { p2.x - p0.x, p2.y - p0.y };

    // y is negated because relative y grows downward: a relative y of 0 (top) becomes 2 x 0 - 1 =
    // -1, and negated gives device y = 1.
    return { p0.x * H0 + p1.x * H1 + T0.x * h0 + T1.x * h1,
             -(p0.y * H0 + p1.y * H1 + T0.y * h0 + T1.y * h1) };
}

ClipVertex SpectrumPathSteps::vertex (int v, std::span<const float> x, std::span<const float> y,
                                      int subdivideLevel, SpectrumAnalyzerDrawMode drawMode) noexcept
{
    // For example v = 37 is odd, so it is an upper vertex: n = 18, section 2, t = 2 / 8 = 0.25.
    const auto lower = v % 2 == 0;
    const auto n = v / 2;
    const auto i = n / subdivideLevel;
    const auto t = static_cast<float> (n % subdivideLevel) / static_cast<float> (subdivideLevel);

    const auto q = curvePoint (x, y, i, t);
    // In fill mode, lower vertices sit at device y = -1, the bottom edge.
    const auto outY = (lower && drawMode == SpectrumAnalyzerDrawMode::fill) ? -1.0f : q.y;
    return { q.x, outY, 0.0f, 1.0f };
}

void SpectrumPathSteps::writeVertices (std::span<const float> x, std::span<const float> y, int subdivideLevel,
                                       SpectrumAnalyzerDrawMode drawMode, std::span<ClipVertex> out) noexcept
{
    // The count is bounded both by out's size and by the shorter of x and y.
    const auto count = std::min (out.size(), static_cast<std::size_t> (numVertices (static_cast<int> (std::min (x.size(), y.size())), subdivideLevel)));

    for (std::size_t v = 0; v < count; ++v)
        out[v] = vertex (static_cast<int> (v), x, y, subdivideLevel, drawMode);
}

} // namespace brellis
