#include "visualisation/RenderPass.h"

#include <limits>

namespace brellis
{

void RenderPass::begin (int newWidth, int newHeight)
{
    width = std::max (0, newWidth);
    height = std::max (0, newHeight);
    pixels.assign (static_cast<std::size_t> (width * height), Pixel { 0, 0, 0, 255 });

    touchedLeft = touchedTop = std::numeric_limits<int>::max();
    touchedRight = touchedBottom = std::numeric_limits<int>::min();
}

} // namespace brellis
