/*
 * Keeps the owner's whole drawing in an image at the context's physical pixel scale and lays it
 * with drawImageInTiles on every paint. The image is recreated when it is missing or when bounds
 * times scale change, and redrawn whenever it is marked invalid. Subclasses hook in through
 * afterDrawing after each redraw and beforeLaying before each lay.
 */
#include "visualisation/TiledComponentImage.h"

#include "visualisation/ImageTiles.h"

namespace brellis
{

void TiledComponentImage::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        // Non-opaque owners get an ARGB image, opaque ones RGB, and the size never drops below 1 x
        // 1.
        image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                             juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                             ! owner.isOpaque());
        valid = false;
    }

    if (! valid)
    {
        {
            juce::Graphics imageGraphics (image);
            auto& context = imageGraphics.getInternalContext();
            // The scale transform lets the owner paint in logical coordinates into the
            // physical-pixel image.
            context.addTransform (juce::AffineTransform::scale (scale));

            if (! owner.isOpaque())
            {
                context.setFill (juce::Colours::transparentBlack);
                context.fillRect (bounds, true);
                context.setFill (juce::Colours::black);
            }

            // Passing true leaves the owner's alpha out of the image; that alpha is applied once
            // when the image is laid below.
            owner.paintEntireComponent (imageGraphics, true);
        }

        afterDrawing (image, scale);
        valid = true;
    }

    beforeLaying (g);

    // This colour carries the owner's alpha into the laying of the image.
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    drawImageInTiles (g, image, bounds.toFloat(), image.getBounds());
}

} // namespace brellis
