/*
 * Places the product mark and the name lettering side by side, and turns a click on the name into
 * setting the about-modal binding to true. preferredWidth and nameBounds both derive the
 * lettering's size from headerHeight and the two padding factors, so the width the header reserves
 * matches the box NameView paints. NameView asks its owner for that box on every paint.
 */
#include "editor/shell/HeaderLogo.h"

#include "editor/shell/ProductNameShape.h"
#include "editor/toolkit/Layout.h"

namespace brellis
{

HeaderLogo::HeaderLogo (Binding<bool> showsAboutModalToUse, float headerHeightToUse)
    : showsAboutModal (std::move (showsAboutModalToUse)), headerHeight (headerHeightToUse)
{
    // Only the children take clicks, so the rest of the logo's area lets clicks through to what
    // lies behind.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (logo);
    addAndMakeVisible (nameView);

    nameView.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    MouseEventListener listener;
    // A click while the modal is already shown sets true again.
    listener.onClick = [this] (const MouseEvent&) { showsAboutModal.set (true); };
    // The bridge is kept in nameBridge for the logo's lifetime and gets the same pointing-hand
    // cursor as the name.
    nameBridge = addMouseEventBridge (nameView, std::move (listener));
    nameBridge->setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

float HeaderLogo::preferredWidth() const
{
    // With the default header of 40 the lettering is 40 × (1 − 0.2 − 0.3) = 20 high, so 20 × 6.5 =
    // 130 wide; the total is then 25 + 8 + 130 = 163.
    const auto letteringHeight = headerHeight * (1.0f - nameTopPaddingFactor - nameBottomPaddingFactor);
    return ProductLogo::preferredWidth (logoSize) + spacing + letteringHeight * ProductNameShape::originalAspectRatio;
}

juce::Rectangle<float> HeaderLogo::nameBounds() const
{
    const auto frame = nameView.getBounds().toFloat();
    // Takes 0.2 and 0.3 of headerHeight off the top and bottom, then fits a 6.5:1 box into the
    // rest, pinned left.
    const auto padded = Padding { headerHeight * nameTopPaddingFactor, 0.0f, headerHeight * nameBottomPaddingFactor, 0.0f }.inset (frame);
    return aspectFit (padded, ProductNameShape::originalAspectRatio, juce::Justification::centredLeft);
}

void HeaderLogo::resized()
{
    const auto bounds = getLocalBounds().toFloat();
    const auto logoWidth = ProductLogo::preferredWidth (logoSize);
    const auto rows = layoutStack (bounds, { StackItem::fixed (logoWidth), StackItem::flexible() }, Axis::horizontal, spacing);

    // Rounding outward keeps the whole 25 × 20 frame of the mark inside the component.
    logo.setBounds (placedWithin (rows[0], logoWidth, logoSize).getSmallestIntegerContainer());
    // The name view is always headerHeight tall, the height preferredWidth assumed.
    nameView.setBounds (placedWithin (rows[1], rows[1].getWidth(), headerHeight).toNearestInt());
}

HeaderLogo::NameView::NameView (HeaderLogo& ownerToUse) : owner (ownerToUse) {}

void HeaderLogo::NameView::paint (juce::Graphics& g)
{
    // nameBounds is in the logo's coordinates, so shift it by this view's position.
    const auto box = owner.nameBounds().translated (static_cast<float> (-getX()), static_cast<float> (-getY()));
    g.setColour (juce::Colours::white);
    g.fillPath (ProductNameShape::path (box));
}

} // namespace brellis
