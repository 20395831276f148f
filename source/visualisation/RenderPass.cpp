#include "visualisation/RenderPass.h"

#include <limits>

namespace brellis
{

void RenderPass::begin (int newWidth, int newHeight)
{
    constexpr Pixel opaqueBlack { 0, 0, 0, 255 };
    newWidth = std::max (0, newWidth);
    newHeight = std::max (0, newHeight);

    if (newWidth != width || newHeight != height)
    {
        width = newWidth;
        height = newHeight;
        pixels.assign (static_cast<std::size_t> (width * height), opaqueBlack);
    }
    else if (const auto touched = getTouchedArea(); ! touched.isEmpty())
    {
        for (int y = touched.getY(); y < touched.getBottom(); ++y)
            std::fill_n (pixels.begin() + y * width + touched.getX(), touched.getWidth(), opaqueBlack);
    }

    touchedLeft = touchedTop = std::numeric_limits<int>::max();
    touchedRight = touchedBottom = std::numeric_limits<int>::min();
}

} // namespace brellis
