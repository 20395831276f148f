#pragma once

#include "visualisation/Rgba.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace brellis
{

/** The colour attachment of one drawing pass: 8-bit RGBA pixels, row 0 at the top.

    begin() clears it to opaque black, as every pass starts. Fragments are blended with
    the source-alpha rule (colour and alpha alike: source x source alpha + destination x
    (1 - source alpha)) after being limited to [0, 1]. The pass remembers the rows and
    columns it touched so that compositing can skip what is still black.

    A drawing that knows what it drew last time can keep the pixels instead:
    beginRetained() leaves them as the last pass left them, and the drawing rewrites only
    the rows of each column that differ (setColumnRows). The pass then remembers, per
    column, which rows changed, so that compositing and the repaint cover those alone. */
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

    /** Resizes like begin() but keeps the pixels the last pass left, unless the size
        changed or clear is true: then all of it is cleared to opaque black and isFresh()
        says so. Forgets the changed rows of the last pass. */
    void beginRetained (int width, int height, bool clear);

    /** Whether the last beginRetained() cleared the pass. */
    bool isFresh() const noexcept { return fresh; }

    /** Writes rows [fromRow, toRow) of column x from colours indexed by row, and records
        them as changed. The caller keeps within the pass. */
    void setColumnRows (int x, int fromRow, int toRow, const Pixel* colourOfRow) noexcept
    {
        if (fromRow >= toRow)
            return;

        auto* p = pixels.data() + fromRow * width + x;

        for (int y = fromRow; y < toRow; ++y, p += width)
            *p = colourOfRow[y];

        markChanged (x, fromRow, toRow);
    }

    /** Clears rows [fromRow, toRow) of column x to opaque black and records them as changed. */
    void clearColumnRows (int x, int fromRow, int toRow) noexcept
    {
        if (fromRow >= toRow)
            return;

        auto* p = pixels.data() + fromRow * width + x;

        for (int y = fromRow; y < toRow; ++y, p += width)
            *p = Pixel { 0, 0, 0, 255 };

        markChanged (x, fromRow, toRow);
    }

    /** Rows [first, second) of column x that changed since beginRetained(); empty
        (first >= second) when none did. */
    std::pair<int, int> getChangedRows (int x) const noexcept { return changedRows[static_cast<std::size_t> (x)]; }

    /** A source fragment blended onto a pixel with the pass's rule. */
    static forcedinline Pixel blended (Pixel p, Rgba source) noexcept
    {
        const auto s = source.saturated();
        const auto sourceScale = s.a * 255.0f;
        const auto keep = 1.0f - s.a;
        return { toByte (s.r * sourceScale + static_cast<float> (p.r) * keep),
                 toByte (s.g * sourceScale + static_cast<float> (p.g) * keep),
                 toByte (s.b * sourceScale + static_cast<float> (p.b) * keep),
                 toByte (s.a * sourceScale + static_cast<float> (p.a) * keep) };
    }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    forcedinline void blend (int x, int y, Rgba source) noexcept
    {
        auto& p = pixels[static_cast<std::size_t> (y * width + x)];
        p = blended (p, source);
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

    forcedinline void markChanged (int x, int fromRow, int toRow) noexcept
    {
        auto& rows = changedRows[static_cast<std::size_t> (x)];
        rows.first = std::min (rows.first, fromRow);
        rows.second = std::max (rows.second, toRow);
        touch (x, fromRow);
        touch (x, toRow - 1);
    }

    void resize (int newWidth, int newHeight);
    void resetTouched() noexcept;

    std::vector<Pixel> pixels;
    std::vector<std::pair<int, int>> changedRows;
    int width = 0, height = 0;
    bool fresh = true;
    int touchedLeft = 0, touchedTop = 0, touchedRight = 0, touchedBottom = 0;
};

} // namespace brellis
