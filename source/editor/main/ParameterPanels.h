#pragma once

#include "editor/controls/ParameterPanel.h"
#include "editor/main/CorrelationStrip.h"
#include "editor/main/MethodPanel.h"

namespace brellis
{

class PluginProcessorWrapper;

/** The card content of parameter panels: "Frequency" and "Intensity" side by side, "Low
    Band Solo" under "Frequency" and the correlation strip under "Intensity", each panel
    with its help text and the accent colours, and the "Method" menu in the room the solo
    switch leaves under its header row. The parameter models are taken once and kept. */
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
    MethodPanel& getMethodPanel() noexcept { return *method; }

    /** How far below the top of the solo panel the method panel starts: its header row
        then lies under the solo switch, with room for the switch and the menu button,
        and ends within the solo panel. */
    static constexpr float methodOffset = ParameterPanelLayout::headerHeight + 14.0f;

    void resized() override;

private:
    std::unique_ptr<ParameterPanel> frequency, intensity, lowBandSolo;
    std::unique_ptr<CorrelationStrip> correlationStrip;
    std::unique_ptr<MethodPanel> method;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPanels)
};

} // namespace brellis
