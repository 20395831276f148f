#pragma once

#include "visualisation/RenderPass.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace brellis
{

/** A vertex as the vertex step outputs it: x and y in normalised device coordinates
    (-1 at the left and bottom edges, +1 at the right and top edges), z and w. */
using ClipVertex = std::array<float, 4>;

/** Fills triangle strips and draws line strips into a pass, calling the fragment function
    once per covered pixel with the pixel centre (x + 0.5, y + 0.5, y growing downwards)
    and blending what it returns. The fragment function is a template parameter, so the
    inner loops make no indirect call. */
class Rasteriser
{
public:
    struct Point
    {
        float x, y;
    };

    /** Device coordinates to pixel coordinates of a pass of the given size. */
    static Point toPixels (const ClipVertex& v, int width, int height) noexcept
    {
        return { (v[0] + 1.0f) * 0.5f * static_cast<float> (width),
                 (1.0f - v[1]) * 0.5f * static_cast<float> (height) };
    }

    /** Triangles (0, 1, 2), (1, 2, 3), ...: a pixel is covered when its centre lies inside
        a triangle; centres on a shared edge belong to one triangle only (top-left rule). */
    template <typename Fragment>
    static void fillTriangleStrip (std::span<const ClipVertex> vertices, RenderPass& pass, Fragment&& fragment)
    {
        const auto w = pass.getWidth(), h = pass.getHeight();

        for (std::size_t i = 2; i < vertices.size(); ++i)
            fillTriangle (toPixels (vertices[i - 2], w, h), toPixels (vertices[i - 1], w, h), toPixels (vertices[i], w, h),
                          pass, fragment);
    }

    /** Segments (0, 1), (1, 2), ...: one pixel per step along each segment's longer axis,
        each segment's end pixel left to the next segment. */
    template <typename Fragment>
    static void drawLineStrip (std::span<const ClipVertex> vertices, RenderPass& pass, Fragment&& fragment)
    {
        const auto w = pass.getWidth(), h = pass.getHeight();

        for (std::size_t i = 1; i < vertices.size(); ++i)
            drawLine (toPixels (vertices[i - 1], w, h), toPixels (vertices[i], w, h), pass, fragment);
    }

    template <typename Fragment>
    static void fillTriangle (Point a, Point b, Point c, RenderPass& pass, Fragment& fragment)
    {
        const auto area = edge (a, b, c);

        if (area == 0.0f || ! std::isfinite (area))
            return;

        if (area < 0.0f)
            std::swap (b, c); // one winding for every triangle: positive area, y down

        const auto minX = std::max (0, static_cast<int> (std::ceil (std::min ({ a.x, b.x, c.x }) - 0.5f)));
        const auto maxX = std::min (pass.getWidth() - 1, static_cast<int> (std::floor (std::max ({ a.x, b.x, c.x }) - 0.5f)));
        const auto minY = std::max (0, static_cast<int> (std::ceil (std::min ({ a.y, b.y, c.y }) - 0.5f)));
        const auto maxY = std::min (pass.getHeight() - 1, static_cast<int> (std::floor (std::max ({ a.y, b.y, c.y }) - 0.5f)));

        if (minX > maxX || minY > maxY)
            return;

        const auto topLeft0 = isTopLeft (b, c), topLeft1 = isTopLeft (c, a), topLeft2 = isTopLeft (a, b);
        const auto covers = [&] (float px, float py)
        {
            const Point p { px, py };
            return inside (edge (b, c, p), topLeft0) && inside (edge (c, a, p), topLeft1) && inside (edge (a, b, p), topLeft2);
        };

        // Column by column: the vertical line through a column's pixel centres crosses the
        // triangle in one segment, so its covered rows are one run. The run's ends come from
        // the edges' crossings and are confirmed with the exact inside test; one test in
        // the middle decides a column that runs along a vertical edge.
        const Point corners[] { a, b, c };

        for (int x = minX; x <= maxX; ++x)
        {
            const auto cx = static_cast<float> (x) + 0.5f;
            auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
            auto alongVerticalEdge = false;

            for (int e = 0; e < 3; ++e)
            {
                const auto p = corners[e], q = corners[(e + 1) % 3];

                if (p.x == q.x)
                {
                    if (p.x == cx)
                    {
                        alongVerticalEdge = true;
                        low = std::min ({ low, p.y, q.y });
                        high = std::max ({ high, p.y, q.y });
                    }
                }
                else if ((cx >= p.x && cx <= q.x) || (cx >= q.x && cx <= p.x))
                {
                    const auto y = p.y + (q.y - p.y) * (cx - p.x) / (q.x - p.x);
                    low = std::min (low, y);
                    high = std::max (high, y);
                }
            }

            if (low > high)
                continue;

            auto first = std::max (minY, static_cast<int> (std::ceil (low - 0.5f)) - 1);
            auto last = std::min (maxY, static_cast<int> (std::floor (high - 0.5f)) + 1);

            if (alongVerticalEdge && ! covers (cx, 0.5f * (low + high)))
                continue; // along an edge the triangle does not own

            while (first <= last && ! covers (cx, static_cast<float> (first) + 0.5f))
                ++first;

            while (last >= first && ! covers (cx, static_cast<float> (last) + 0.5f))
                --last;

            for (int y = first; y <= last; ++y)
                pass.blend (x, y, fragment (cx, static_cast<float> (y) + 0.5f));
        }
    }

    template <typename Fragment>
    static void drawLine (Point a, Point b, RenderPass& pass, Fragment& fragment)
    {
        const auto dx = b.x - a.x, dy = b.y - a.y;

        if ((dx == 0.0f && dy == 0.0f) || ! std::isfinite (dx) || ! std::isfinite (dy))
            return;

        const auto xMajor = std::abs (dx) >= std::abs (dy);
        const auto start = xMajor ? a.x : a.y, end = xMajor ? b.x : b.y;
        const auto limit = xMajor ? pass.getWidth() : pass.getHeight();

        // Major-axis pixel centres from the start up to, not including, the end.
        int first = 0, last = 0, step = 1;

        if (end > start)
        {
            first = std::max (0, static_cast<int> (std::ceil (start - 0.5f)));
            last = std::min (limit - 1, static_cast<int> (std::ceil (end - 0.5f)) - 1);
        }
        else
        {
            first = std::min (limit - 1, static_cast<int> (std::floor (start - 0.5f)));
            last = std::max (0, static_cast<int> (std::floor (end - 0.5f)) + 1);
            step = -1;
        }

        if ((last - first) * step < 0)
            return;

        for (int m = first;; m += step)
        {
            const auto t = (static_cast<float> (m) + 0.5f - start) / (end - start);
            const auto minor = xMajor ? a.y + dy * t : a.x + dx * t;
            const auto n = static_cast<int> (std::floor (minor));
            const auto x = xMajor ? m : n, y = xMajor ? n : m;

            if (x >= 0 && x < pass.getWidth() && y >= 0 && y < pass.getHeight())
                pass.blend (x, y, fragment (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f));

            if (m == last)
                break;
        }
    }

private:
    static float edge (Point a, Point b, Point p) noexcept
    {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }

    // With y growing downwards and positive area the edges run clockwise on screen: a top
    // edge runs horizontally to the right, a left edge runs upwards.
    static bool isTopLeft (Point from, Point to) noexcept
    {
        return (from.y == to.y && to.x > from.x) || to.y < from.y;
    }

    static bool inside (float e, bool topLeft) noexcept
    {
        return e > 0.0f || (e == 0.0f && topLeft);
    }
};

} // namespace brellis
