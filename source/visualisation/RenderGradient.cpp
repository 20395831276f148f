/*
 * Builds the gradient a view draws with from two optional colours, falling back first to the one
 * colour given and then to a fixed two-colour default.
 */
#include "visualisation/RenderGradient.h"

namespace brellis
{

RenderGradient colorsToRenderGradient (std::optional<juce::Colour> startColor, std::optional<juce::Colour> endColor)
{
    if (startColor && endColor)
        return { *startColor, *endColor };

    if (startColor)
        return { *startColor, *startColor };

    if (endColor)
        return { *endColor, *endColor };

    return { juce::Colour::fromFloatRGBA (1.0f, 1.0f, 0.2f, 0.8f),
             juce::Colour::fromFloatRGBA (0.0f, 1.0f, 0.4f, 0.8f) };
}

} // namespace brellis
