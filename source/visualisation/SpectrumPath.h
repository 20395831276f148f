#pragma once

#include "visualisation/SpectrumPathCoordinator.h"

#include <optional>

namespace brellis
{

/** The spectrum curve as a rendered layer: 30 frames per second on its own timer, drawn
    at the view's size in physical pixels and screen-blended over what lies beneath. */
class SpectrumPath : public SoftwareLayerView
{
public:
    /** The source must outlive the view or be replaced first. */
    SpectrumPath (SpectrumProvider& spectrumProvider,
                  SpectrumAnalyzerDrawMode drawMode = SpectrumAnalyzerDrawMode::fill,
                  std::optional<juce::Colour> startColor = std::nullopt,
                  std::optional<juce::Colour> endColor = std::nullopt);
    ~SpectrumPath() override;

    /** Hands a new source to the drawing without making the view anew. */
    void setSpectrumProvider (SpectrumProvider& newSource) { coordinator.setSpectrumProvider (newSource); }

    SpectrumPathCoordinator& getCoordinator() noexcept { return coordinator; }

private:
    SpectrumPathCoordinator coordinator;
};

} // namespace brellis
