/*
 * Wraps a coordinator built from the source, draw mode and gradient colours as the layer's
 * delegate, detached again before the coordinator is destroyed.
 */
#include "visualisation/SpectrumPath.h"

namespace brellis
{

SpectrumPath::SpectrumPath (SpectrumProvider& source, SpectrumAnalyzerDrawMode drawMode,
                            std::optional<juce::Colour> startColor, std::optional<juce::Colour> endColor)
    : coordinator (source, drawMode, colorsToRenderGradient (startColor, endColor))
{
    setDelegate (&coordinator);
}

SpectrumPath::~SpectrumPath()
{
    setDelegate (nullptr);
}

} // namespace brellis
