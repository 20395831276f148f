#include "editor/shell/Styles.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

namespace
{
    constexpr int bumpRadius = 4;
    constexpr int bumpOffset = 5;
    constexpr float lightShadowOpacity = 0.5f;
    constexpr float darkShadowOpacity = 0.3f;
} // namespace

std::vector<Shadow> Styles::bump()
{
    // Offsets are given with y growing downwards: the light shadow goes up (+5, -5).
    return { { colourFromHex ("3B3846"), lightShadowOpacity, bumpRadius, { bumpOffset, -bumpOffset } },
             { colourFromHex ("1D192B"), darkShadowOpacity, bumpRadius, { -bumpOffset, bumpOffset } } };
}

} // namespace brellis
