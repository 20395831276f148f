#include "editor/toolkit/CachedLayer.h"

namespace brellis
{

/** The layer's image, kept as the framework's own buffered components keep theirs, and laid
    with the same pixels, but only where it shows. */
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

        // Opaque views painted after this layer hide it where they are.
        if (auto* parent = owner.getParentComponent())
            for (auto i = parent->getIndexOfChildComponent (&owner) + 1; i < parent->getNumChildComponents(); ++i)
                excludeOpaqueAreas (g, *parent->getChildComponent (i), bounds);

        const auto visible = g.getClipBounds().getIntersection (bounds);

        if (visible.isEmpty())
            return;

        // Only the part of the image within the clip: the renderer outlines the image drawn
        // and cuts that outline down to each rectangle being repainted.
        const auto toPixels = juce::AffineTransform::scale ((float) image.getWidth() / (float) bounds.getWidth(),
                                                            (float) image.getHeight() / (float) bounds.getHeight());
        const auto part = visible.toFloat().transformedBy (toPixels).getSmallestIntegerContainer().getIntersection (image.getBounds());

        g.drawImageTransformed (image.getClippedImage (part),
                                juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).followedBy (toPixels.inverted()));
    }

    bool invalidateAll() override { valid = false; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { valid = false; return true; }
    void releaseResources() override { image = {}; valid = false; }

private:
    /** Leaves out of the clip the areas of the opaque views among the given view and its
        descendants, as far as their ancestors let them paint (the area, in the layer's
        coordinates). */
    void excludeOpaqueAreas (juce::Graphics& g, juce::Component& view, juce::Rectangle<int> area) const
    {
        if (! view.isVisible() || view.isTransformed() || view.getAlpha() < 1.0f || view.getComponentEffect() != nullptr)
            return;

        area = area.getIntersection (owner.getLocalArea (&view, view.getLocalBounds()));

        if (area.isEmpty())
            return;

        if (view.isOpaque())
        {
            g.excludeClipRegion (area);
            return;
        }

        for (auto* child : view.getChildren())
            excludeOpaqueAreas (g, *child, area);
    }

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
