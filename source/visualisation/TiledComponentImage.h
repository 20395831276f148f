#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** A component's drawing kept in an image at the display's pixel scale, as the framework's
    buffered components keep theirs (juce::Component::setBufferedToImage()), but laid with
    drawImageInTiles(): a static layer over or under the live views is laid, in a frame's
    repaint, only in the tiles that the frame's rectangles reach. Any invalidation redraws
    the whole image. Install it with setCachedComponentImage(). */
class TiledComponentImage : public juce::CachedComponentImage
{
public:
    explicit TiledComponentImage (juce::Component& ownerToUse) noexcept : owner (ownerToUse) {}

    void paint (juce::Graphics& g) override;

    bool invalidateAll() override { valid = false; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { valid = false; return true; }
    void releaseResources() override { image = {}; valid = false; }

protected:
    /** Called before the image is laid, with the graphics clipped to the owner's bounds:
        may leave more out of the clip. */
    virtual void beforeLaying (juce::Graphics&) {}

    /** Called when the image has been drawn anew, at the given physical pixel scale. */
    virtual void afterDrawing (juce::Image&, float /*scale*/) {}

    juce::Component& owner;

private:
    juce::Image image;
    bool valid = false;

    JUCE_DECLARE_NON_COPYABLE (TiledComponentImage)
};

} // namespace brellis
