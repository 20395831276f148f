#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellis
{

/** The side of the square tiles drawImageInTiles() lays, in image pixels: a multiple of a
    live view's repaint bands, so that a band's rectangle meets whole tiles. */
constexpr int imageTileSize = 64;

/** Lays the part `region` (in image pixels) of an image stretched over `area` (in local
    coordinates), in tiles, leaving out the tiles outside the clip.

    The software renderer clips an image it lays by cutting the outline of the image
    (within the clip's bounds) down to every rectangle of the clip, line by line. When the
    clip is many small rectangles over a large image (a frame of the live views), that
    cutting costs more than laying the pixels; cut into tiles, each tile is cut only by the
    few rectangles it meets, and a tile the clip misses costs nothing. The pixels laid are
    the same. Tiles are used only where the image's pixels map to whole physical pixels
    (its scale is the display's, a whole number, and the area starts on a whole unit):
    elsewhere the image is laid in one piece, as a tile's smoothed edge would show. */
void drawImageInTiles (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Rectangle<int> region);

} // namespace brellis
