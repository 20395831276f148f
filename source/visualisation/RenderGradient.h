#pragma once

#include "visualisation/Rgba.h"

#include <optional>

namespace brellis
{

/** The two ends of a drawn gradient, fixed for the life of a rendered view. */
struct RenderGradient
{
    juce::Colour startColor;
    juce::Colour endColor;

    Rgba startColorAsArray() const noexcept { return Rgba::fromColour (startColor); }
    Rgba endColorAsArray() const noexcept { return Rgba::fromColour (endColor); }
};

/** Both colours given: those. One given: that one for both ends. None: the default
    gradient from (1, 1, 0.2, 0.8) to (0, 1, 0.4, 0.8). */
RenderGradient colorsToRenderGradient (std::optional<juce::Colour> startColor, std::optional<juce::Colour> endColor);

} // namespace brellis
