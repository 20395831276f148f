/*
 * Shows the Method parameter as a choice menu, with a latency note between the parameter's name
 * and the menu button. A click sets the parameter from the item's text inside a change gesture.
 * The parameter's willChange publisher calls refresh(), which updates the selected item and the
 * latency text and redoes the layout.
 */
#include "editor/main/MethodPanel.h"

#include "dsp/LinearPhaseDesign.h"
#include "editor/main/ParameterDescriptions.h"
#include "editor/toolkit/Palette.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

namespace
{
    constexpr float latencySpacing = 8.0f;
}

MethodPanel::MethodPanel (std::shared_ptr<ObservableAudioProcessorParameter> parameterToUse, std::optional<float> widthToUse)
    : parameter (std::move (parameterToUse)),
      width (widthToUse),
      view ({ parameter->name(), juce::String (ParameterDescriptions::method), width, methodNames(), parameter->currentValueAsText() }),
      latency ({}, TolvaneLookAndFeel::smallFont(), Palette::lightGray().withAlpha (0.6f), juce::Justification::centredRight)
{
    auto* p = parameter.get();
    // Begin and end around the set make the host record the choice as one gesture.
    view.onClick = [p] (const juce::String& text)
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getValueForText (text));
        p->endChangeGesture();
    };

    addAndMakeVisible (view);
    addAndMakeVisible (latency);
    latency.setInterceptsMouseClicks (false, false);

    // The panel, its view and the view's layout pass clicks on to their children only, so clicks
    // on empty areas reach the panel beneath.
    for (auto* transparent : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&view),
                               static_cast<juce::Component*> (&view.getLayout()) })
        transparent->setInterceptsMouseClicks (false, true);

    // Refreshing before subscribing shows the current value at once, not only after the first
    // change.
    refresh();
    subscription = parameter->willChange().subscribe ([this] (const ModelChange&) { refresh(); });
}

juce::StringArray MethodPanel::methodNames()
{
    return { "Summing", "Linear Phase" };
}

juce::String MethodPanel::latencyText (const juce::String& methodName)
{
    // The design's latency in seconds times 1000, rounded to whole milliseconds.
    if (methodName == "Linear Phase")
        return juce::String (juce::roundToInt (LinearPhaseDesign::latencySeconds * 1000.0)) + " ms latency";

    return "No latency";
}

juce::Point<float> MethodPanel::preferredSize() const
{
    return ParameterPanelLayout::preferredSize (width);
}

void MethodPanel::refresh()
{
    const auto selected = parameter->currentValueAsText();
    auto props = view.getProps();
    props.selected = selected;
    view.update (props);

    latency.setText (latencyText (selected));
    // The latency view's bounds depend on the laid-out name and menu, so they are recomputed after
    // the view updates.
    resized();
}

void MethodPanel::resized()
{
    view.setBounds (getLocalBounds());

    // Between the name and the menu, ending a little before the menu.
    auto& layout = view.getLayout();
    const auto menu = view.getMenuButton().getBounds().toFloat();
    const auto name = layout.getNameView().getBounds().toFloat();
    const auto left = name.getX() + layout.getNameView().getIdealWidth() + latencySpacing;
    const auto right = menu.getX() - latencySpacing;

    // With the name at x 15 and an ideal width of 60, left is 83; with the menu at x 180, right is
    // 172, giving a width of 89. With no room left, empty bounds hide the text.
    if (right > left)
        latency.setBounds (juce::Rectangle<float> (left, menu.getY(), right - left, menu.getHeight()).toNearestInt());
    else
        latency.setBounds ({});
}

} // namespace brellis
