#include "visualisation/SpectrumFillReducer.h"

#include "visualisation/SpectrumPathSteps.h"

#include <algorithm>
#include <cmath>

namespace brellis
{

namespace
{
    // The Hermite form stays within [min (p0, p1), max (p0, p1)] plus this share of the
    // end tangent's overshoot: h1 (t) = t^3 - t^2 reaches -4/27 at t = 2/3.
    constexpr float maxOvershoot = 4.0f / 27.0f;
    constexpr float boundsSlack = 1.0e-5f;
}

float SpectrumFillReducer::columnCentre (int column) const noexcept
{
    return (2.0f * static_cast<float> (column) + 1.0f) / static_cast<float> (width) - 1.0f;
}

int SpectrumFillReducer::firstColumnAtOrAfter (float ndcX) const noexcept
{
    return static_cast<int> (std::ceil ((ndcX + 1.0f) * 0.5f * static_cast<float> (width) - 0.5f));
}

int SpectrumFillReducer::lastColumnAtOrBefore (float ndcX) const noexcept
{
    return static_cast<int> (std::floor ((ndcX + 1.0f) * 0.5f * static_cast<float> (width) - 0.5f));
}

void SpectrumFillReducer::reduce (std::span<const float> x, std::span<const float> y, int subdivideLevel, int newWidth)
{
    width = std::max (0, newWidth);
    tops.assign (static_cast<std::size_t> (width), -1.0f);
    reached.assign (static_cast<std::size_t> (width), false);
    vertices.clear();
    runs.clear();

    const auto binSize = static_cast<int> (std::min (x.size(), y.size()));

    if (width == 0 || binSize < 1)
        return;

    const auto last = binSize - 1;
    const auto step = 1.0f / static_cast<float> (subdivideLevel);
    const auto positions = x.first (static_cast<std::size_t> (binSize));

    if (width != sectionsWidth || subdivideLevel != stepsSubdivideLevel || ! std::equal (positions.begin(), positions.end(), sectionsX.begin(), sectionsX.end()))
    {
        const auto ndcX = [&] (int k) { return 2.0f * x[static_cast<std::size_t> (std::clamp (k, 0, last))] - 1.0f; };
        sections.clear();

        for (int i = 0; i < last; ++i)
        {
            const auto x0 = ndcX (i), x1 = ndcX (i + 1), d = ndcX (i + 2) - x0;
            const auto lo = std::min (x0, x1) - maxOvershoot * std::max (d, 0.0f) - boundsSlack;
            const auto hi = std::max (x0, x1) + maxOvershoot * std::max (-d, 0.0f) + boundsSlack;

            if (firstColumnAtOrAfter (lo) <= lastColumnAtOrBefore (hi))
                sections.push_back (i); // the section reaches a column centre
        }

        // Of those sections' steps, the ones whose ends lie either side of a column centre
        // (a point's x does not depend on the levels).
        steps.clear();

        for (const auto i : sections)
        {
            auto previous = SpectrumPathSteps::curvePoint (x, y, i, 0.0f).x;

            for (int k = 1; k <= subdivideLevel; ++k)
            {
                const auto next = SpectrumPathSteps::curvePoint (x, y, i, static_cast<float> (k) * step).x;

                if (std::isfinite (previous) && std::isfinite (next)
                    && firstColumnAtOrAfter (std::min (previous, next)) <= lastColumnAtOrBefore (std::max (previous, next)))
                    steps.push_back ({ i, k });

                previous = next;
            }
        }

        sectionsX.assign (positions.begin(), positions.end());
        sectionsWidth = width;
        stepsSubdivideLevel = subdivideLevel;
    }

    // Only the steps that reach a column centre change a column's height; a step that
    // follows the last one shares its first point.
    Step before { -1, -1 };
    Rasteriser::Point previous {};

    for (const auto s : steps)
    {
        if (s.section != before.section || s.index != before.index + 1)
            previous = SpectrumPathSteps::curvePoint (x, y, s.section, static_cast<float> (s.index - 1) * step);

        const auto point = SpectrumPathSteps::curvePoint (x, y, s.section, static_cast<float> (s.index) * step);
        addSegment (previous, point);
        previous = point;
        before = s;
    }

    // One strip per run of reached columns, each pair (bottom edge, curve) at a column
    // centre, widened by half a pixel at both ends so the end columns lie inside it.
    const auto halfPixel = 1.0f / static_cast<float> (width);

    for (int c = 0; c < width;)
    {
        if (! reached[static_cast<std::size_t> (c)])
        {
            ++c;
            continue;
        }

        const auto start = vertices.size();
        const auto emit = [this] (float px, float top)
        {
            vertices.push_back ({ px, -1.0f, 0.0f, 1.0f });
            vertices.push_back ({ px, top, 0.0f, 1.0f });
        };

        emit (columnCentre (c) - halfPixel, tops[static_cast<std::size_t> (c)]);

        int end = c;

        for (; end < width && reached[static_cast<std::size_t> (end)]; ++end)
            emit (columnCentre (end), tops[static_cast<std::size_t> (end)]);

        emit (columnCentre (end - 1) + halfPixel, tops[static_cast<std::size_t> (end - 1)]);
        runs.push_back ({ start, vertices.size() - start });
        c = end;
    }
}

void SpectrumFillReducer::addSegment (Rasteriser::Point a, Rasteriser::Point b) noexcept
{
    if (a.x == b.x || ! std::isfinite (a.x) || ! std::isfinite (b.x))
        return; // an upright segment spans no area

    if (a.x > b.x)
        std::swap (a, b);

    const auto first = std::max (0, firstColumnAtOrAfter (a.x));
    const auto lastColumn = std::min (width - 1, lastColumnAtOrBefore (b.x));

    for (int c = first; c <= lastColumn; ++c)
    {
        const auto t = (columnCentre (c) - a.x) / (b.x - a.x);
        const auto top = a.y + (b.y - a.y) * t;
        const auto index = static_cast<std::size_t> (c);

        if (! std::isfinite (top))
            continue; // a level that is not a number reaches no pixel

        if (! reached[index] || top > tops[index])
            tops[index] = top;

        reached[index] = true;
    }
}

std::span<const ClipVertex> SpectrumFillReducer::getRun (int index) const noexcept
{
    const auto& run = runs[static_cast<std::size_t> (index)];
    return { vertices.data() + run.start, run.count };
}

} // namespace brellis
