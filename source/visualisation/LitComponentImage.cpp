/*
 * Caches the owner's drawing in tiles and, after each draw, pre-lights the fresh image with the
 * light rendered for the owner's place. Everything is redrawn when the light changes or the owner
 * moves.
 */
#include "visualisation/LitComponentImage.h"

namespace brellis
{

LitComponentImage::LitComponentImage (juce::Component& ownerToUse, Light& lightToUse)
    : TiledComponentImage (ownerToUse), light (lightToUse)
{
    light.addListener (*this);
}

LitComponentImage::~LitComponentImage()
{
    light.removeListener (*this);
}

void LitComponentImage::paint (juce::Graphics& g)
{
    // A lit image holds the light where the component is: moved, it is drawn anew.
    if (drawnLit != light.isEnabled() || (drawnLit && light.originOf (owner) != drawnOrigin))
        invalidateAll();

    TiledComponentImage::paint (g);
}

void LitComponentImage::afterDrawing (juce::Image& drawn, float scale)
{
    // Recorded so that paint can tell whether the cached pixels still match the light and the
    // position.
    drawnLit = light.isEnabled();
    drawnOrigin = light.originOf (owner);

    if (drawnLit)
        preLightImage (drawn, light.render (owner, drawn.getWidth(), drawn.getHeight(), scale), drawn.getBounds());
}

void LitComponentImage::lightChanged()
{
    invalidateAll();
    owner.repaint();
}

} // namespace brellis
