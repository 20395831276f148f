#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** A static layer: drawn once into an image at the display's pixel scale and redrawn only
    when its size, its scale or its content changes. It has no children (a child's repaint
    would throw the image away) and takes no mouse input.

    Live views repaint small areas 30 times a second, so the layer is laid only where it
    shows: the areas of opaque views painted after it are left out of the clip, and only
    the tiles of the image that what remains reaches are drawn (see drawImageInTiles()). */
class CachedLayer : public juce::Component
{
public:
    CachedLayer();

    /** How often the layer has drawn itself. */
    int getNumPaints() const noexcept { return numPaints; }

    void paint (juce::Graphics&) final;

protected:
    virtual void paintLayer (juce::Graphics&) = 0;

    /** Called before the image is laid, after the opaque views' areas were left out of the
        clip: may leave more out. */
    virtual void excludeFromLaying (juce::Graphics&) {}

    void resized() override { repaint(); }

private:
    class Cache;

    int numPaints = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedLayer)
};

} // namespace brellis
