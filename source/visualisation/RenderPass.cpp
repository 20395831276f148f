/*
 * Sets a pass up for a frame: it sizes the pixel buffer and the per-column changed-row buffer,
 * clears pixels to opaque black, and resets the touched box so that each frame tracks only its own
 * drawing.
 */
#include "visualisation/RenderPass.h"

#include <algorithm>
#include <limits>

namespace brellis
{

namespace
{
    constexpr RenderPass::Pixel opaqueBlack { 0, 0, 0, 255 };
    // An empty row range: first starts at int max and second at int min, so the first
    // markChanged() sets both.
    constexpr std::pair<int, int> noRows { std::numeric_limits<int>::max(), std::numeric_limits<int>::min() };
}

void RenderPass::resize (int newWidth, int newHeight)
{
    width = std::max (0, newWidth);
    height = std::max (0, newHeight);
    pixels.assign (static_cast<std::size_t> (width * height), opaqueBlack);
    changedRows.assign (static_cast<std::size_t> (width), noRows);
}

void RenderPass::resetTouched() noexcept
{
    // An inverted box, so the first touch() sets every edge and getTouchedArea() stays empty until
    // then.
    touchedLeft = touchedTop = std::numeric_limits<int>::max();
    touchedRight = touchedBottom = std::numeric_limits<int>::min();
}

void RenderPass::begin (int newWidth, int newHeight)
{
    if (std::max (0, newWidth) != width || std::max (0, newHeight) != height)
    {
        resize (newWidth, newHeight);
    }
    else if (const auto touched = getTouchedArea(); ! touched.isEmpty())
    {
        // Only what the last pass touched can be non-black, so clearing it leaves an all-black
        // pass.
        for (int y = touched.getY(); y < touched.getBottom(); ++y)
            std::fill_n (pixels.begin() + y * width + touched.getX(), touched.getWidth(), opaqueBlack);
    }

    resetTouched();
}

void RenderPass::beginRetained (int newWidth, int newHeight, bool clear)
{
    fresh = clear || std::max (0, newWidth) != width || std::max (0, newHeight) != height;

    if (fresh)
        resize (newWidth, newHeight);
    else
        std::fill (changedRows.begin(), changedRows.end(), noRows);

    resetTouched();
}

} // namespace brellis
