/*
 * Keeps the light painter, the lit views and the listeners. render draws the light into an image
 * aligned with one view, litAreas maps the lit views now showing into the covered component's
 * coordinates, and preLightImage blends a layer with such an image through preLit. Enabling,
 * disabling and resizes reach listeners through notify.
 */
#include "visualisation/Light.h"

#include <algorithm>

namespace brellis
{

Light::Light (juce::Component& coveredToUse, Painter painterToUse)
    : covered (coveredToUse), painter (std::move (painterToUse))
{
}

void Light::setEnabled (bool shouldBeEnabled)
{
    // Listeners hear only real changes.
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    notify();
}

void Light::coveredResized()
{
    notify();
}

juce::Point<float> Light::originOf (const juce::Component& view) const
{
    return covered.getLocalPoint (&view, juce::Point<float>());
}

juce::Image Light::render (const juce::Component& view, int pixelWidth, int pixelHeight, float scale) const
{
    // At least 1 by 1 pixel, because an image needs a positive size; cleared to transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, pixelWidth), juce::jmax (1, pixelHeight), true);
    juce::Graphics g (image);
    const auto origin = originOf (view);
    // Shifts covered coordinates so the view's top-left corner lands at 0, then scales to physical
    // pixels: with origin (40, 10) and scale 2, covered point (50, 10) draws at pixel (20, 0).
    g.addTransform (juce::AffineTransform::translation (-origin.x, -origin.y).scaled (scale));

    if (painter != nullptr)
        painter (g, covered.getLocalBounds().toFloat());

    return image;
}

void Light::addLitView (juce::Component& view)
{
    // Removing first keeps each view listed once.
    removeLitView (view);
    litViews.emplace_back (&view);
}

void Light::removeLitView (juce::Component& view)
{
    // Also drops entries whose component has been deleted.
    litViews.erase (std::remove_if (litViews.begin(), litViews.end(), [&] (const auto& v) { return v == nullptr || v.getComponent() == &view; }),
                    litViews.end());
}

juce::RectangleList<int> Light::litAreas() const
{
    juce::RectangleList<int> areas;
    // Lit views are reached through the covered component's parent; without one, nothing can be
    // mapped.
    const auto* common = covered.getParentComponent();

    if (common == nullptr)
        return areas;

    for (const auto& view : litViews)
    {
        if (view == nullptr)
            continue;

        // Visible, and as far as each parent up to the covered component's lets it paint.
        auto area = view->getLocalBounds();
        const juce::Component* c = view.getComponent();
        auto shows = c->isVisible();

        while (shows && c->getParentComponent() != nullptr && c->getParentComponent() != common)
        {
            const auto* parent = c->getParentComponent();
            area = parent->getLocalArea (c, area).getIntersection (parent->getLocalBounds());
            shows = parent->isVisible();
            c = parent;
        }

        // A view outside the parent's subtree, or hidden somewhere on the way up, adds nothing.
        if (shows && c->getParentComponent() == common)
            areas.add (covered.getLocalArea (common, common->getLocalArea (c, area).getIntersection (common->getLocalBounds())));
    }

    return areas;
}

void Light::addListener (Listener& listener)
{
    if (std::find (listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back (&listener);
}

void Light::removeListener (Listener& listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), &listener), listeners.end());
}

void Light::notify()
{
    // By index: a listener may add or remove listeners as it hears.
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->lightChanged();
}

void preLightImage (juce::Image& layer, const juce::Image& light, juce::Rectangle<int> area)
{
    // Clamped to both images, so the pixel loops never read or write outside either one.
    area = area.getIntersection (layer.getBounds()).getIntersection (light.getBounds());

    if (area.isEmpty())
        return;

    juce::Image::BitmapData pixels (layer, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData lights (light, area.getX(), area.getY(), area.getWidth(), area.getHeight());

    for (int y = 0; y < area.getHeight(); ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
        const auto* lightLine = reinterpret_cast<const juce::PixelARGB*> (lights.getLinePointer (y));

        // Only pixels with some coverage are changed; transparent ones leave the lit view beneath
        // as it is.
        for (int x = 0; x < area.getWidth(); ++x)
            if (line[x].getAlpha() != 0)
                line[x] = preLit (line[x], lightLine[x]);
    }
}

} // namespace brellis
