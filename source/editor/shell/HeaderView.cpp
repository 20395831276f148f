/*
 * Lays out the header: the logo after a fixed leading inset, and two icon buttons at the trailing
 * edge. The settings button navigates to the settings path without replacing, so the current path
 * goes into the history. The documentation button runs the supplied callback unchanged.
 */
#include "editor/shell/HeaderView.h"

#include "editor/toolkit/Icons.h"
#include "editor/toolkit/Layout.h"
#include "editor/toolkit/Palette.h"

namespace brellis
{

HeaderView::HeaderView (Binding<bool> showsAboutModal, Navigator& navigator, std::function<void()> openDocumentation)
    : logo (std::move (showsAboutModal)),
      documentationButton ("documentation", Icons::questionmarkCircle(), Palette::lightGray(), documentationTooltip),
      settingsButton ("settings", Icons::gear(), juce::Colours::white, settingsTooltip)
{
    // Empty parts of the header let clicks through to what lies behind.
    setInterceptsMouseClicks (false, true);

    addAndMakeVisible (logo);
    addAndMakeVisible (documentationButton);
    addAndMakeVisible (settingsButton);

    documentationButton.onClick = std::move (openDocumentation);
    // The navigator is captured by reference, so it must outlive this view.
    settingsButton.onClick = [&navigator] { navigator.navigate (ModalPath::settings, false); };
}

juce::Rectangle<float> HeaderView::boundsForRow (juce::Rectangle<float> row)
{
    // A row shorter than 40 grows to 40 about its centre: a 20-high row at y 10 gives a 40-high
    // box at y 0.
    return row.withSizeKeepingCentre (row.getWidth(), juce::jmax (row.getHeight(), HeaderLogo::defaultHeaderHeight));
}

void HeaderView::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    // In a 40-high view the 20-high row sits at y 10.
    const auto row = bounds.withSizeKeepingCentre (bounds.getWidth(), rowHeight);

    const auto items = layoutStack (row,
                                    { StackItem::fixed (logoLeadingPadding), StackItem::fixed (logo.preferredWidth()),
                                      StackItem::flexible(), StackItem::fixed (buttonSize), StackItem::fixed (buttonSize) },
                                    Axis::horizontal, 0.0f);

    // The logo gets the full view height, so its own frame matches the defaultHeaderHeight it was
    // built with.
    logo.setBounds (juce::Rectangle<float> (items[1].getX(), bounds.getY(), items[1].getWidth(), bounds.getHeight()).toNearestInt());

    const auto settingsBox = items[4];
    // The documentation button sits 20 + 25 = 45 to the left of the settings button.
    const auto documentationBox = settingsBox.translated (-(buttonSize + buttonSpacing), 0.0f);
    documentationButton.setBounds (documentationBox.toNearestInt());
    settingsButton.setBounds (settingsBox.toNearestInt());
}

} // namespace brellis
