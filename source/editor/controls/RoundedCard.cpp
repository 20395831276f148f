/*
 * Draws a backdrop over its whole area and a rounded card centred on it. The card is clamped to at
 * most maxWidth × maxHeight. paint() and resized() both use cardBounds(), so the content always
 * sits exactly on the card.
 */
#include "editor/controls/RoundedCard.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

RoundedCard::RoundedCard (float maxWidthToUse, float maxHeightToUse, std::unique_ptr<juce::Component> contentToUse)
    : maxWidth (maxWidthToUse), maxHeight (maxHeightToUse), content (std::move (contentToUse))
{
    jassert (content != nullptr);
    addAndMakeVisible (*content);
}

juce::Rectangle<float> RoundedCard::cardBounds() const
{
    const auto bounds = getLocalBounds().toFloat();
    // Rounding to whole-pixel edges makes the painted card match the content's integer bounds. For
    // example, a 600 × 400 area with maxima 500 × 300 gives a card at (50, 50).
    return bounds.withSizeKeepingCentre (juce::jmin (maxWidth, bounds.getWidth()), juce::jmin (maxHeight, bounds.getHeight()))
        .toNearestIntEdges()
        .toFloat();
}

void RoundedCard::paint (juce::Graphics& g)
{
    // The backdrop fills everything outside the card as well.
    g.fillAll (Palette::backdrop());
    g.setColour (Palette::background());
    g.fillRoundedRectangle (cardBounds(), cornerRadius);
}

void RoundedCard::resized()
{
    content->setBounds (cardBounds().toNearestInt());
}

} // namespace brellis
