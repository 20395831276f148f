#include "editor/toolkit/CachedLayer.h"

#include "visualisation/TiledComponentImage.h"

namespace brellis
{

/** The layer's image, laid only where it shows. */
class CachedLayer::Cache : public TiledComponentImage
{
public:
    explicit Cache (CachedLayer& ownerToUse) noexcept : TiledComponentImage (ownerToUse) {}

    void beforeLaying (juce::Graphics& g) override
    {
        // Opaque views painted after this layer hide it where they are.
        if (auto* parent = owner.getParentComponent())
            for (auto i = parent->getIndexOfChildComponent (&owner) + 1; i < parent->getNumChildComponents(); ++i)
                excludeOpaqueAreas (g, *parent->getChildComponent (i), owner.getLocalBounds());

        static_cast<CachedLayer&> (owner).excludeFromLaying (g);
    }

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
