/*
 * Sizes and paints a shadowed card. setCardBounds snaps the card to whole pixels and grows the
 * component by the shadow margin. resized lays the cached Shading over the whole component and the
 * content inside the card's padding.
 */
#include "editor/shell/CardView.h"

#include "editor/shell/Styles.h"
#include "editor/toolkit/Palette.h"

namespace brellis
{

CardView::CardView (float paddingToUse, int contentOverhangToUse)
    : padding (paddingToUse), contentOverhang (contentOverhangToUse), margin (shadowExtent (Styles::bump())), shading (margin)
{
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (shading);
}

void CardView::setCardBounds (juce::Rectangle<float> card)
{
    // Whole points keep the card's edges on pixel boundaries.
    cardBounds = card.toNearestIntEdges().toFloat();
    // Example: a margin of 12 around a card at (100, 50, 200, 150) gives bounds (88, 38, 224,
    // 174).
    setBounds (cardBounds.toNearestInt().expanded (margin));
    // Called explicitly because the content depends on cardBounds even when the component's size
    // stays the same.
    resized();
}

void CardView::setContent (std::unique_ptr<juce::Component> newContent)
{
    content = std::move (newContent);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        resized();
    }
}

void CardView::resized()
{
    shading.setBounds (getLocalBounds());

    if (content != nullptr)
    {
        // Turns the card from parent into local coordinates, which after setCardBounds is an
        // offset by the margin.
        const auto cardInView = cardBounds.translated (static_cast<float> (-getX()), static_cast<float> (-getY()));
        content->setBounds (cardInView.reduced (padding).toNearestInt().expanded (contentOverhang));
    }
}

void CardView::Shading::paintLayer (juce::Graphics& g)
{
    // Removing the margin recovers the card's rectangle, leaving the margin for the shadows.
    const auto card = getLocalBounds().reduced (margin).toFloat();
    const auto shape = roundedRectangle (card, Styles::cornerRaidus);

    drawShadows (g, shape, Styles::bump());
    g.setColour (Palette::background());
    g.fillPath (shape);
}

} // namespace brellis
