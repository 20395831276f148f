#pragma once

#include "visualisation/Rasteriser.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace brellis
{

/** Reduces the filled spectrum curve to what the pixel columns of a pass can show.

    A filled strip covers a pixel when the pixel's centre lies under the curve, so in each
    column only the curve's height at the column's centre matters (the topmost one where
    the curve folds back). The reducer finds those heights, evaluating only the steps of
    the subdivided curve that reach a column centre (found once for a set of bin positions,
    a width and a subdivision, as a point's x does not depend on the levels), and emits a
    strip of lower and upper vertices at the column centres whose coverage is the same as
    that of the whole curve's strip. Storage
    is kept between frames; a frame allocates only when the width grows. */
class SpectrumFillReducer
{
public:
    /** x and y are the relative positions of the bins. */
    void reduce (std::span<const float> x, std::span<const float> y, int subdivideLevel, int width);

    int getNumRuns() const noexcept { return static_cast<int> (runs.size()); }

    /** One strip per run of neighbouring columns that the curve reaches. */
    std::span<const ClipVertex> getRun (int index) const noexcept;

    /** The first row of a column that the strip covers in a pass of the given height:
        the first whose centre lies below the curve; the height when the curve does not
        reach the column. Every row from there to the bottom is covered. */
    int firstCoveredRow (int column, int height) const noexcept
    {
        const auto index = static_cast<std::size_t> (column);

        if (! reached[index])
            return height;

        const auto top = (1.0f - tops[index]) * 0.5f * static_cast<float> (height);
        return std::clamp (static_cast<int> (std::floor (top - 0.5f)) + 1, 0, height);
    }

private:
    void addSegment (Rasteriser::Point a, Rasteriser::Point b) noexcept;
    int firstColumnAtOrAfter (float ndcX) const noexcept;
    int lastColumnAtOrBefore (float ndcX) const noexcept;
    float columnCentre (int column) const noexcept;

    struct Run
    {
        std::size_t start, count;
    };

    int width = 0;
    std::vector<float> tops;     // device y of the curve at each column centre
    std::vector<bool> reached;
    std::vector<ClipVertex> vertices;
    std::vector<Run> runs;

    // Which sections reach a column centre depends on the bins' positions and the width
    // alone, not on the levels: found once for them and kept.
    std::vector<float> sectionsX;
    int sectionsWidth = -1;
    std::vector<int> sections;

    struct Step
    {
        int section, index; // the step from point index - 1 to point index of the section
    };

    std::vector<Step> steps;
    int stepsSubdivideLevel = 0;
};

} // namespace brellis
