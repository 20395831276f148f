#pragma once

#include "visualisation/Rgba.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace brellis
{

/** The colour attachment of one drawing pass: 8-bit RGBA pixels, row 0 at the top.

    begin() clears it to opaque black, as every pass starts. Fragments are blended with
    the source-alpha rule (colour and alpha alike: source x source alpha + destination x
    (1 - source alpha)) after being limited to [0, 1]. The pass remembers the rows and
    columns it touched so that compositing can skip what is still black. */
class RenderPass
{
public:
    struct Pixel
    {
        std::uint8_t r, g, b, a;
    };

    /** Resizes (allocating only when the size grows past what it had) and clears: all of
        it after a size change, otherwise only what the last pass touched. */
    void begin (int width, int height);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    forcedinline void blend (int x, int y, Rgba source) noexcept
    {
        auto& p = pixels[static_cast<std::size_t> (y * width + x)];
        const auto s = source.saturated();
        const auto sourceScale = s.a * 255.0f;
        const auto keep = 1.0f - s.a;
        p.r = toByte (s.r * sourceScale + static_cast<float> (p.r) * keep);
        p.g = toByte (s.g * sourceScale + static_cast<float> (p.g) * keep);
        p.b = toByte (s.b * sourceScale + static_cast<float> (p.b) * keep);
        p.a = toByte (s.a * sourceScale + static_cast<float> (p.a) * keep);
        touch (x, y);
    }

    const Pixel& at (int x, int y) const noexcept { return pixels[static_cast<std::size_t> (y * width + x)]; }
    const Pixel* row (int y) const noexcept { return pixels.data() + y * width; }

    /** The touched area, empty when nothing was drawn. */
    juce::Rectangle<int> getTouchedArea() const noexcept
    {
        return touchedRight > touchedLeft ? juce::Rectangle<int>::leftTopRightBottom (touchedLeft, touchedTop, touchedRight, touchedBottom)
                                          : juce::Rectangle<int>();
    }

private:
    /** A value already in 0..255 (the blend of two such values), rounded. */
    static forcedinline std::uint8_t toByte (float scaled) noexcept
    {
        return static_cast<std::uint8_t> (std::min (scaled, 255.0f) + 0.5f);
    }

    forcedinline void touch (int x, int y) noexcept
    {
        touchedLeft = std::min (touchedLeft, x);
        touchedRight = std::max (touchedRight, x + 1);
        touchedTop = std::min (touchedTop, y);
        touchedBottom = std::max (touchedBottom, y + 1);
    }

    std::vector<Pixel> pixels;
    int width = 0, height = 0;
    int touchedLeft = 0, touchedTop = 0, touchedRight = 0, touchedBottom = 0;
};

} // namespace brellis
