#pragma once

#include "editor/controls/ParameterPanel.h"
#include "editor/main/CorrelationStrip.h"

namespace brellis
{

class PluginProcessorWrapper;

/** The card content of parameter panels: "Frequency" and "Intensity" side by side, "Low
    Band Solo" under "Frequency" and the correlation strip under "Intensity", each panel
    with its help text and the accent colours. The parameter models are taken once and
    kept. */
class ParameterPanels : public juce::Component
{
public:
    static constexpr float panelSpacing = 10.0f;
    static constexpr float rowSpacing = 0.0f;

    ParameterPanels (PluginProcessorWrapper& processor, juce::Array<juce::Colour> colors, float width);

    /** The size the panels need. */
    juce::Point<float> preferredSize() const;

    ParameterPanel& getFrequencyPanel() noexcept { return *frequency; }
    ParameterPanel& getIntensityPanel() noexcept { return *intensity; }
    ParameterPanel& getLowBandSoloPanel() noexcept { return *lowBandSolo; }
    CorrelationStrip& getCorrelationStrip() noexcept { return *correlationStrip; }

    void resized() override;

private:
    std::unique_ptr<ParameterPanel> frequency, intensity, lowBandSolo;
    std::unique_ptr<CorrelationStrip> correlationStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPanels)
};

} // namespace brellis
