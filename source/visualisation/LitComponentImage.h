#pragma once

#include "visualisation/Light.h"
#include "visualisation/TiledComponentImage.h"

namespace brellis
{

/** A component's drawing kept in an image (see TiledComponentImage) for a layer laid over
    a lit view: while the light is enabled its pixels are made to look as they would
    beneath the light (see preLightImage()). The image is drawn anew when the light
    changes or the component moves. The light must outlive the image or the component. */
class LitComponentImage : public TiledComponentImage,
                          private Light::Listener
{
public:
    LitComponentImage (juce::Component& ownerToUse, Light& lightToUse);
    ~LitComponentImage() override;

    void paint (juce::Graphics& g) override;

private:
    void afterDrawing (juce::Image& drawn, float scale) override;
    void lightChanged() override;

    Light& light;
    bool drawnLit = false;
    juce::Point<float> drawnOrigin;

    JUCE_DECLARE_NON_COPYABLE (LitComponentImage)
};

} // namespace brellis
