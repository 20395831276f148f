#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace brellis
{

/** A colour as four floats (red, green, blue, alpha), as the drawing steps compute with it.
    Components may leave [0, 1]; they are limited only when written to a pixel. */
struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    constexpr Rgba operator* (float s) const noexcept { return { r * s, g * s, b * s, a * s }; }
    constexpr Rgba operator+ (Rgba o) const noexcept { return { r + o.r, g + o.g, b + o.b, a + o.a }; }
    constexpr bool operator== (const Rgba&) const noexcept = default;

    static Rgba fromColour (juce::Colour c) noexcept
    {
        return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() };
    }

    constexpr Rgba saturated() const noexcept
    {
        return { std::clamp (r, 0.0f, 1.0f), std::clamp (g, 0.0f, 1.0f),
                 std::clamp (b, 0.0f, 1.0f), std::clamp (a, 0.0f, 1.0f) };
    }
};

} // namespace brellis
