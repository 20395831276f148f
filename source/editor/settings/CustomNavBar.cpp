/*
 * Lays three optional views across one bar. The constructor takes ownership of each item's view
 * and adds the non-null ones as children. resized places each view at its requested size,
 * vertically centred, against the leading edge, the centre or the trailing edge of the full
 * bounds. Items can overlap, since each is placed within the whole width rather than a share of
 * it.
 */
#include "editor/settings/CustomNavBar.h"

#include "editor/controls/CapsuleButton.h"
#include "editor/toolkit/Layout.h"
#include "editor/toolkit/Palette.h"

namespace brellis
{

namespace
{
    // Any other view gets the area rounded to integer bounds.
    void place (juce::Component& view, juce::Rectangle<float> area)
    {
        // A capsule button reaches beyond its capsule by its glow margin.
        if (auto* capsuleButton = dynamic_cast<CapsuleButton*> (&view))
            capsuleButton->setCapsuleBounds (area);
        else
            view.setBounds (area.toNearestInt());
    }
} // namespace

CustomNavBar::CustomNavBar (Item leftToUse, Item centerToUse, Item rightToUse)
    : left (std::move (leftToUse)), center (std::move (centerToUse)), right (std::move (rightToUse))
{
    // Clicks on the bar's empty parts pass through to what lies beneath, while its children still
    // receive their own clicks.
    setInterceptsMouseClicks (false, true);

    for (auto* item : { &left, &center, &right })
        if (item->view != nullptr)
            addAndMakeVisible (*item->view);
}

float CustomNavBar::preferredHeight() const
{
    // A missing item still counts here; an empty Item's size is (0, 0), so it never raises the
    // height.
    return juce::jmax (left.size.y, center.size.y, right.size.y);
}

CustomNavBar::Item CustomNavBar::closeButton (std::function<void()> onClose)
{
    auto button = std::make_unique<CapsuleButton> (closeText, BorderedCapsuleButtonStyle { Palette::lightGray(), Palette::systemGray() });
    button->onClick = std::move (onClose);
    const auto size = button->capsuleSize();
    return { std::move (button), size };
}

void CustomNavBar::resized()
{
    const auto bounds = getLocalBounds().toFloat();

    if (left.view != nullptr)
        place (*left.view, placedWithin (bounds, left.size.x, left.size.y, juce::Justification::centredLeft));

    if (center.view != nullptr)
        place (*center.view, placedWithin (bounds, center.size.x, center.size.y, juce::Justification::centred));

    if (right.view != nullptr)
        place (*right.view, placedWithin (bounds, right.size.x, right.size.y, juce::Justification::centredRight));
}

} // namespace brellis
