#include "editor/toolkit/CachedLayer.h"

namespace brellis
{

/** The layer's image, kept as the framework's own buffered components keep theirs, but laid
    as an image fill of the repaint's rectangles, which the renderer clips rectangle by
    rectangle, with the same pixels as drawing the image. */
class CachedLayer::Cache : public juce::CachedComponentImage
{
public:
    explicit Cache (CachedLayer& ownerToUse) noexcept : owner (ownerToUse) {}

    void paint (juce::Graphics& g) override
    {
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        const auto bounds = owner.getLocalBounds();
        const auto imageBounds = bounds * scale;

        if (image.isNull() || image.getBounds() != imageBounds)
        {
            image = juce::Image (owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB,
                                 juce::jmax (1, imageBounds.getWidth()), juce::jmax (1, imageBounds.getHeight()),
                                 ! owner.isOpaque());
            valid = false;
        }

        if (! valid)
        {
            juce::Graphics imageGraphics (image);
            auto& context = imageGraphics.getInternalContext();
            context.addTransform (juce::AffineTransform::scale (scale));

            if (! owner.isOpaque())
            {
                context.setFill (juce::Colours::transparentBlack);
                context.fillRect (bounds, true);
                context.setFill (juce::Colours::black);
            }

            owner.paintEntireComponent (imageGraphics, true);
            valid = true;
        }

        const auto toLocal = juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(),
                                                           (float) bounds.getHeight() / (float) image.getHeight());
        g.setFillType (juce::FillType (image, toLocal));
        g.fillRect (g.getClipBounds().getIntersection (bounds));
    }

    bool invalidateAll() override { valid = false; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { valid = false; return true; }
    void releaseResources() override { image = {}; valid = false; }

private:
    CachedLayer& owner;
    juce::Image image;
    bool valid = false;
};

CachedLayer::CachedLayer()
{
    setInterceptsMouseClicks (false, false);
    setCachedComponentImage (new Cache (*this));
}

void CachedLayer::paint (juce::Graphics& g)
{
    ++numPaints;
    paintLayer (g);
}

} // namespace brellis
