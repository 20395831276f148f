#pragma once

#include "editor/toolkit/CachedLayer.h"

#include <memory>

namespace brellis
{

/** A card of the main screen: a rounded rectangle in the background colour, shaded with
    the bump shadows, holding one content view inside its padding. The shading is a
    cached layer under the content, so a live content view never makes it redraw. The
    content never reaches the rounded corners (the padding less the overhang is larger
    than the corner radius), so it needs no clip. A card without content is drawn empty.

    The content's view reaches `contentOverhang` beyond the padded area on every side, for
    labels centred on the edges of what it lays out; it lays itself out inside. */
class CardView : public juce::Component
{
public:
    explicit CardView (float padding, int contentOverhang = 0);

    /** Places the card: its rectangle in the parent's coordinates. The view itself is
        larger by the reach of the shadows. */
    void setCardBounds (juce::Rectangle<float> card);
    juce::Rectangle<float> getCardBounds() const noexcept { return cardBounds; }

    /** The content slot; the card owns what it is given. */
    void setContent (std::unique_ptr<juce::Component> newContent);
    juce::Component* getContent() const noexcept { return content.get(); }

    float getPadding() const noexcept { return padding; }
    int getContentOverhang() const noexcept { return contentOverhang; }
    const CachedLayer& getShading() const noexcept { return shading; }

    void resized() override;

private:
    class Shading : public CachedLayer
    {
    public:
        explicit Shading (int marginToUse) : margin (marginToUse) {}

    private:
        void paintLayer (juce::Graphics&) override;
        int margin;
    };

    float padding;
    int contentOverhang;
    int margin;
    juce::Rectangle<float> cardBounds;
    Shading shading;
    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardView)
};

} // namespace brellis
