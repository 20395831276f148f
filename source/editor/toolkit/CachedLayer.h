#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** A static layer: drawn once into an image at the display's pixel scale and redrawn only
    when its size, its scale or its content changes. It has no children (a child's repaint
    would throw the image away) and takes no mouse input.

    The image is laid only over the areas being repainted, as a fill of those areas:
    drawn whole, the framework would cut an outline of the whole image (usually the whole
    window) down to every rectangle of each repaint, and live views repaint many small
    rectangles 30 times a second. */
class CachedLayer : public juce::Component
{
public:
    CachedLayer();

    /** How often the layer has drawn itself. */
    int getNumPaints() const noexcept { return numPaints; }

    void paint (juce::Graphics&) final;

protected:
    virtual void paintLayer (juce::Graphics&) = 0;

private:
    class Cache;

    void resized() override { repaint(); }

    int numPaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedLayer)
};

} // namespace brellis
