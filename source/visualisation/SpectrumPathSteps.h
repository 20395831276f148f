#pragma once

#include "visualisation/Rasteriser.h"
#include "visualisation/Rgba.h"
#include "visualisation/SpectrumAnalyzerDrawMode.h"

#include <span>

namespace brellis
{

/** The per-vertex and per-pixel steps of the spectrum curve.

    The curve runs through one point per bin (x and y relative positions, y = 0 at the top)
    with subdivideLevel points per section between neighbouring bins, each point emitted
    twice: as a lower vertex (even index) and an upper vertex (odd index). */
struct SpectrumPathSteps
{
    static constexpr int defaultSubdivideLevel = 8;

    /** 2 x (subdivideLevel x (binSize - 1) + 1): 16 x binSize - 14 for eight subdivisions. */
    static int numVertices (int binSize, int subdivideLevel = defaultSubdivideLevel) noexcept;

    /** A curve point in device coordinates (x to the right, y upwards), section i at
        t in [0, 1]. Section i runs from bin i to bin i + 1 with the tangent p1 - p0 at its
        start and p2 - p0 at its end, where p2 is bin i + 2. Indices past the last bin read
        the last bin: the section that ends there gets the tangent (last - p0) at its end. */
    static Rasteriser::Point curvePoint (std::span<const float> x, std::span<const float> y, int section, float t) noexcept;

    /** The vertex step for vertex index v. In fill mode the lower vertices lie on the
        bottom edge; in line mode they coincide with the upper ones. */
    static ClipVertex vertex (int v, std::span<const float> x, std::span<const float> y,
                              int subdivideLevel, SpectrumAnalyzerDrawMode drawMode) noexcept;

    /** Runs the vertex step for every vertex into out (numVertices entries). */
    static void writeVertices (std::span<const float> x, std::span<const float> y, int subdivideLevel,
                               SpectrumAnalyzerDrawMode drawMode, std::span<ClipVertex> out) noexcept;

    /** The fragment step: start colour at the top edge of the drawable, end colour at its
        bottom edge, whatever the curve's height; pixelY counts pixels from the top. */
    static Rgba fragment (float pixelY, float resolutionHeight, Rgba startColor, Rgba endColor) noexcept
    {
        const auto yFactor = 1.0f - pixelY / resolutionHeight;
        return startColor * yFactor + endColor * (1.0f - yFactor);
    }
};

} // namespace brellis
