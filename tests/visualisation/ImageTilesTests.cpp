/*
 * Checks that drawImageInTiles lays an image with the same pixels as a single drawImageTransformed
 * call under the same transform and clip. pattern and differingPixels are the helpers: the first
 * makes a repeatable translucent image, the second compares two results pixel by pixel. The test
 * draws each case twice onto identically cleared canvases and expects zero differing pixels.
 */
#include "visualisation/ImageTiles.h"

#include <gtest/gtest.h>

namespace
{

/** An image of translucent, varying pixels, so that a pixel laid twice or not at all shows. */
juce::Image pattern (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // The fixed seed makes every run draw the same pattern. Alpha is drawn from 40 to 239, so no
    // pixel is opaque or fully clear, and a pixel blended twice or never changes the result.
    juce::Random random (3);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (random.nextInt (256)), static_cast<juce::uint8> (random.nextInt (256)),
                                                  static_cast<juce::uint8> (random.nextInt (256)), static_cast<juce::uint8> (40 + random.nextInt (200))));

    return image;
}

int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    // Walks only a's size, so both images must have equal bounds.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing;
}

} // namespace

// Laid in tiles, an image gives the same pixels as laid in one piece, under a clip of many
// rectangles like a frame's, at whole and fractional scales, for the whole image and a part.
TEST (ImageTiles, LayTheSamePixelsAsOnePiece)
{
    juce::RectangleList<int> clip;

    for (int band = 0; band < 5; ++band)
        clip.add ({ 8 + band * 40, 10 + band * 7, 40, 20 + band * 5 });

    // A thin strip across the bottom joins the five staggered bands, giving a clip of several
    // disjoint rectangles.
    clip.add ({ 0, 130, 300, 6 });

    struct Case { float scale; juce::Rectangle<float> area; juce::Rectangle<int> region; };
    const Case cases[] {
        { 1.0f, { 4.0f, 6.0f, 260.0f, 140.0f }, { 0, 0, 260, 140 } },
        { 1.0f, { 4.0f, 6.0f, 260.0f, 140.0f }, { 0, 30, 260, 50 } },
        { 2.0f, { 4.0f, 6.0f, 260.0f, 140.0f }, { 0, 0, 520, 280 } },
        { 1.5f, { 4.0f, 6.0f, 260.0f, 140.0f }, { 0, 0, 390, 210 } },
    };

    for (const auto& c : cases)
    {
        // The source is the area's size in device pixels: 260x140 at scale 1, 520x280 at 2,
        // 390x210 at 1.5, so each region is given in source pixels.
        const auto source = pattern (juce::roundToInt (c.area.getWidth() * c.scale), juce::roundToInt (c.area.getHeight() * c.scale));
        const auto size = juce::roundToInt (300.0f * c.scale);
        juce::Image expected (juce::Image::ARGB, size, size, true), tiled (juce::Image::ARGB, size, size, true);
        // Both canvases get the same opaque background, so translucent pixels blend over identical
        // colours.
        expected.clear (expected.getBounds(), juce::Colours::darkslategrey);
        tiled.clear (tiled.getBounds(), juce::Colours::darkslategrey);

        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (clip);
            const auto part = source.getClippedImage (c.region);
            // Maps source pixels into the local area. At scale 2 this scales by 260 / 520 = 0.5,
            // then moves to (4, 6).
            const auto toLocal = juce::AffineTransform::scale (c.area.getWidth() / static_cast<float> (source.getWidth())).translated (c.area.getX(), c.area.getY());
            // The region's offset comes first, putting the clipped part back where it sits in the
            // whole source.
            g.drawImageTransformed (part, juce::AffineTransform::translation (static_cast<float> (c.region.getX()), static_cast<float> (c.region.getY())).followedBy (toLocal));
        }

        {
            juce::Graphics g (tiled);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (clip);
            brellis::drawImageInTiles (g, source, c.area, c.region);
        }

        EXPECT_EQ (differingPixels (expected, tiled), 0) << "scale " << c.scale << ", region " << c.region.toString();
    }
}
