/*
 * Creates the four parameter panels and the correlation strip from the processor's parameters and
 * width analyzer, and places them in two rows centred in the component. preferredSize() measures
 * the grid from the three ParameterPanels only. resized() centres that grid and overlays the
 * method panel on the solo panel at methodOffset.
 */
#include "editor/main/ParameterPanels.h"

#include "bridge/PluginProcessorWrapper.h"
#include "editor/main/ParameterDescriptions.h"

namespace brellis
{

// Each panel gets the same accent colours and width, so the grid lines up.
ParameterPanels::ParameterPanels (PluginProcessorWrapper& processor, juce::Array<juce::Colour> colors, float width)
{
    auto& parameters = processor.parameters();

    frequency = std::make_unique<ParameterPanel> (parameters.frequency(), colors, width, ParameterDescriptions::frequency);
    intensity = std::make_unique<ParameterPanel> (parameters.intensity(), colors, width, ParameterDescriptions::intensity);
    lowBandSolo = std::make_unique<ParameterPanel> (parameters.lowBandSolo(), colors, width, ParameterDescriptions::lowBandSolo);
    method = std::make_unique<MethodPanel> (parameters.method(), width);

    // The strip subscribes to the analyzer, which must outlive it.
    correlationStrip = std::make_unique<CorrelationStrip> (processor.widthAnalyzer());

    // Only the children take clicks; the gaps between panels pass them through.
    setInterceptsMouseClicks (false, true);

    for (auto* panel : { frequency.get(), intensity.get(), lowBandSolo.get() })
        addAndMakeVisible (panel);

    addAndMakeVisible (*method);
    addAndMakeVisible (*correlationStrip);
}

juce::Point<float> ParameterPanels::preferredSize() const
{
    const auto a = frequency->preferredSize();
    const auto b = intensity->preferredSize();
    const auto c = lowBandSolo->preferredSize();
    // The method panel's header row lies within the solo panel; below it the method panel
    // is empty, and the card may cut that part off.
    return { juce::jmax (a.x + panelSpacing + b.x, c.x), juce::jmax (a.y, b.y) + rowSpacing + c.y };
}

void ParameterPanels::resized()
{
    // The grid is centred in any extra room, so the panels keep their preferred sizes.
    const auto origin = getLocalBounds().toFloat().withSizeKeepingCentre (preferredSize().x, preferredSize().y).getTopLeft();
    const auto a = frequency->preferredSize();
    const auto b = intensity->preferredSize();
    const auto firstRowHeight = juce::jmax (a.y, b.y);

    frequency->setBounds (juce::Rectangle<float> (origin.x, origin.y, a.x, a.y).toNearestInt());
    intensity->setBounds (juce::Rectangle<float> (origin.x + a.x + panelSpacing, origin.y, b.x, b.y).toNearestInt());

    const auto c = lowBandSolo->preferredSize();
    // The second row starts below the taller of the two first-row panels.
    const auto soloTop = origin.y + firstRowHeight + rowSpacing;
    lowBandSolo->setBounds (juce::Rectangle<float> (origin.x, soloTop, c.x, c.y).toNearestInt());

    const auto d = method->preferredSize();
    // The method panel is added after the solo panel, so it lies on top where they overlap.
    method->setBounds (juce::Rectangle<float> (origin.x, soloTop + methodOffset, d.x, d.y).toNearestInt());

    // The strip takes the second row's free slot under "Intensity".
    correlationStrip->setBounds (juce::Rectangle<float> (origin.x + a.x + panelSpacing, soloTop, b.x, CorrelationStrip::height).toNearestInt());
}

} // namespace brellis
