#pragma once

#include "editor/shell/ProductLogo.h"
#include "editor/toolkit/Binding.h"
#include "editor/toolkit/MouseEventBridge.h"

namespace brellis
{

/** The product mark and the product name; a click on the name opens the about modal. It
    is headerHeight high; the lettering sits in it with 0.2 of that height above it and
    0.3 below. */
class HeaderLogo : public juce::Component
{
public:
    static constexpr float defaultHeaderHeight = 40.0f;
    static constexpr float logoSize = 20.0f;
    static constexpr float spacing = 8.0f;
    static constexpr float nameTopPaddingFactor = 0.2f;
    static constexpr float nameBottomPaddingFactor = 0.3f;

    HeaderLogo (Binding<bool> showsAboutModal, float headerHeight = defaultHeaderHeight);

    /** The width the logo needs at its height. */
    float preferredWidth() const;

    /** The lettering's box in this view. */
    juce::Rectangle<float> nameBounds() const;

    juce::Component& getNameView() noexcept { return nameView; }

    void resized() override;

private:
    class NameView : public juce::Component
    {
    public:
        explicit NameView (HeaderLogo& owner);
        void paint (juce::Graphics&) override;

    private:
        HeaderLogo& owner;
    };

    Binding<bool> showsAboutModal;
    float headerHeight;
    ProductLogo logo;
    NameView nameView { *this };
    std::unique_ptr<MouseEventBridgingView> nameBridge;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderLogo)
};

} // namespace brellis
