#pragma once

#include "editor/toolkit/Drawing.h"

namespace brellis
{

/** The shared card style. */
struct Styles
{
    /** Every card's corner radius (circular corners, antialiased). */
    static constexpr float cornerRaidus = 6.0f;

    /** The card shading: a light shadow up and to the right, a dark one down and to the
        left. */
    static std::vector<Shadow> bump();
};

} // namespace brellis
