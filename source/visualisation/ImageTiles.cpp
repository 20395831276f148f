/*
 * Draws part of a scaled image, either in one call or as 64-pixel tiles aligned to the image's own
 * grid, skipping the tiles the clip misses.
 */
#include "visualisation/ImageTiles.h"

#include <cmath>

namespace brellis
{

void drawImageInTiles (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Rectangle<int> region)
{
    region = region.getIntersection (image.getBounds());

    if (region.isEmpty() || area.isEmpty())
        return;

    // Image pixels per local unit: a 200-pixel image over 100 units gives 2.
    const auto scaleX = static_cast<float> (image.getWidth()) / area.getWidth();
    const auto scaleY = static_cast<float> (image.getHeight()) / area.getHeight();
    const auto toLocal = juce::AffineTransform::scale (1.0f / scaleX, 1.0f / scaleY).translated (area.getX(), area.getY());
    const auto toPixels = toLocal.inverted();
    // Each part is cut from the image, placed at its pixel offset, then mapped into local
    // coordinates.
    const auto lay = [&] (juce::Rectangle<int> part)
    {
        g.drawImageTransformed (image.getClippedImage (part),
                                juce::AffineTransform::translation (static_cast<float> (part.getX()), static_cast<float> (part.getY())).followedBy (toLocal));
    };

    // The part of the region within the clip's bounds.
    const auto visible = g.getClipBounds().toFloat().transformedBy (toPixels).getSmallestIntegerContainer().getIntersection (region);

    if (visible.isEmpty())
        return;

    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto wholeUnits = area.getX() == std::round (area.getX()) && area.getY() == std::round (area.getY());

    if (scaleX != deviceScale || scaleY != deviceScale || deviceScale != std::round (deviceScale) || ! wholeUnits)
    {
        lay (visible);
        return;
    }

    // Starts on the tile grid, so a visible x of 130 begins the row at 128; the region lies inside
    // the image, so x is never negative here.
    const auto firstX = visible.getX() - visible.getX() % imageTileSize;
    const auto firstY = visible.getY() - visible.getY() % imageTileSize;

    for (auto y = firstY; y < visible.getBottom(); y += imageTileSize)
    {
        for (auto x = firstX; x < visible.getRight(); x += imageTileSize)
        {
            const auto tile = juce::Rectangle<int> (x, y, imageTileSize, imageTileSize).getIntersection (visible);

            // Each tile is tested against the clip region in local coordinates, rounded outwards.
            if (! tile.isEmpty() && g.clipRegionIntersects (tile.toFloat().transformedBy (toLocal).getSmallestIntegerContainer()))
                lay (tile);
        }
    }
}

} // namespace brellis
