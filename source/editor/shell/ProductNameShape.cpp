/*
 * Builds the product name as a path once, normalised to the unit square, and scales it into any
 * box. The extra kerning is solved so that the lettering's width-to-height ratio is
 * originalAspectRatio. A box of that ratio then shows undistorted letters.
 */
#include "editor/shell/ProductNameShape.h"

#include "core/Version.h"

namespace brellis
{

namespace
{
    constexpr float glyphHeight = 100.0f;

    juce::Path letteringWithKerning (float extraKerning)
    {
        auto font = juce::Font (glyphHeight, juce::Font::bold).withExtraKerningFactor (extraKerning);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, productName, 0.0f, 0.0f);

        juce::Path p;
        glyphs.createPath (p);
        return p;
    }

    float aspectOf (const juce::Path& p)
    {
        const auto b = p.getBounds();
        // Zero for a path with no height.
        return b.getHeight() > 0.0f ? b.getWidth() / b.getHeight() : 0.0f;
    }
} // namespace

const juce::Path& ProductNameShape::unitPath()
{
    // Built once from the bold system face, spaced so that it keeps its letter shapes at
    // the product proportion, then scaled into the unit square.
    static const juce::Path unit = []
    {
        constexpr float probe = 0.1f;
        const auto plain = aspectOf (letteringWithKerning (0.0f));
        const auto spaced = aspectOf (letteringWithKerning (probe));
        // Assumes the ratio grows linearly with kerning and solves for 6.5. For example, a plain
        // ratio of 5.5 and a spaced ratio of 6.0 give 0.1 × 1.0 / 0.5 = 0.2. If spacing does not
        // widen the lettering, no kerning is added.
        const auto kerning = spaced > plain ? probe * (originalAspectRatio - plain) / (spaced - plain) : 0.0f;

        auto p = letteringWithKerning (kerning);
        const auto b = p.getBounds();

        // Empty bounds would make the scale below divide by zero, so an empty path is used
        // instead.
        if (b.isEmpty())
            return juce::Path();

        // Moves the path to the origin, then scales it to 1 × 1.
        p.applyTransform (juce::AffineTransform::translation (-b.getX(), -b.getY()).scaled (1.0f / b.getWidth(), 1.0f / b.getHeight()));
        return p;
    }();

    return unit;
}

juce::Path ProductNameShape::path (juce::Rectangle<float> box)
{
    // Copies the shared unit path, scales it to the box size, then moves it to the box.
    auto p = unitPath();
    p.applyTransform (juce::AffineTransform::scale (box.getWidth(), box.getHeight()).translated (box.getX(), box.getY()));
    return p;
}

} // namespace brellis
