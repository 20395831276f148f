#pragma once

#include "visualisation/RenderPass.h"

#include <array>
#include <cmath>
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

        for (int y = minY; y <= maxY; ++y)
        {
            const auto cy = static_cast<float> (y) + 0.5f;

            for (int x = minX; x <= maxX; ++x)
            {
                const Point p { static_cast<float> (x) + 0.5f, cy };

                if (inside (edge (b, c, p), topLeft0) && inside (edge (c, a, p), topLeft1) && inside (edge (a, b, p), topLeft2))
                    pass.blend (x, y, fragment (p.x, p.y));
            }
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
