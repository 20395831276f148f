#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brellis
{

/** The light laid over the whole editor, for the live views that lay it over their own
    pixels while they compose a frame, so that the light overlay need not be laid again
    over each of their repaints.

    A lit view is opaque and lays the light over every pixel it paints; while the light is
    enabled the overlay leaves the lit views' areas out. A layer painted over a lit view
    (inside its area) shows its colours as they would look beneath the light: a
    premultiplied pixel p of alpha a over lit pixels becomes a x light + (1 - light alpha)
    x p, which gives the same result as the light laid over both (see preLit()). While the
    light is disabled (something lies between the lit views and the overlay) every view
    draws unlit and the overlay lights everything, as before.

    The light is given as a painter over the bounds of the component it covers. Listeners
    hear when it is enabled, disabled or moved. Message thread. */
class Light
{
public:
    using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> coveredBounds)>;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void lightChanged() = 0;
    };

    /** The component must outlive the light. */
    Light (juce::Component& covered, Painter painter);

    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool shouldBeEnabled);

    /** Call when the covered component changed size, so that views draw the light anew. */
    void coveredResized();

    /** Where a view's top-left corner lies in the covered component's coordinates. */
    juce::Point<float> originOf (const juce::Component& view) const;

    /** The light over a view's bounds, in physical pixels of the given scale: a
        premultiplied image of the given size. */
    juce::Image render (const juce::Component& view, int pixelWidth, int pixelHeight, float scale) const;

    /** Lit views: opaque views that lay the light over all they paint. */
    void addLitView (juce::Component& view);
    void removeLitView (juce::Component& view);

    /** The areas of the lit views now showing, in the covered component's coordinates, as
        far as their parents let them paint. */
    juce::RectangleList<int> litAreas() const;

    void addListener (Listener& listener);
    void removeListener (Listener& listener);

private:
    void notify();

    juce::Component& covered;
    Painter painter;
    bool enabled = true;
    std::vector<juce::Component::SafePointer<juce::Component>> litViews;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Light)
};

/** The pixel of a layer laid over lit pixels, made to look as it would beneath the light:
    alpha x light + (1 - light's alpha) x pixel, both premultiplied. */
forcedinline juce::PixelARGB preLit (juce::PixelARGB pixel, juce::PixelARGB light) noexcept
{
    const auto alpha = static_cast<juce::uint32> (pixel.getAlpha());
    const auto keep = 255u - light.getAlpha();
    const auto mix = [&] (juce::uint32 l, juce::uint32 p) { return static_cast<juce::uint8> ((alpha * l + keep * p + 127u) / 255u); };
    pixel.setARGB (pixel.getAlpha(), mix (light.getRed(), pixel.getRed()), mix (light.getGreen(), pixel.getGreen()),
                   mix (light.getBlue(), pixel.getBlue()));
    return pixel;
}

/** Makes the pixels of a premultiplied layer image look as they would beneath the light,
    given the light over the same pixels (an image at least as large). */
void preLightImage (juce::Image& layer, const juce::Image& light, juce::Rectangle<int> area);

} // namespace brellis
