#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <variant>

namespace brellis
{

/** A capsule filled with a gradient, white bold text, glowing in the gradient's first
    colour. It looks the same when disabled. */
struct GlowingCapsuleButtonStyle
{
    /** Without colours: primary dark to primary light. */
    explicit GlowingCapsuleButtonStyle (juce::Array<juce::Colour> colours = {});

    juce::Array<juce::Colour> lg; ///< the gradient's colours, leading to trailing
    juce::Colour glowColor;

    static constexpr float glowOpacity = 0.5f;
    static constexpr int glowRadius = 10;
};

/** A capsule outline of width 2 with text in the same colour and no fill: `color` while
    enabled, `disabledColor` while disabled. */
struct BorderedCapsuleButtonStyle
{
    juce::Colour color;
    juce::Colour disabledColor;

    static constexpr float lineWidth = 2.0f;
};

/** A text button drawn in one of the capsule styles: at least 75 wide, padded 15 left and
    right and 7 above and below, scaled to 0.95 about its centre while pressed, with the
    pointing-hand cursor. The view reaches beyond the capsule by `margin` so a glow is not
    cut off, but only the capsule takes clicks; place it with setCapsuleBounds(). */
class CapsuleButton : public juce::Button
{
public:
    using Style = std::variant<GlowingCapsuleButtonStyle, BorderedCapsuleButtonStyle>;

    static constexpr float minWidth = 75.0f;
    static constexpr float horizontalPadding = 15.0f;
    static constexpr float verticalPadding = 7.0f;
    static constexpr float pressedScale = 0.95f;
    static constexpr int margin = GlowingCapsuleButtonStyle::glowRadius + 1;

    CapsuleButton (const juce::String& label, Style style);

    void setStyle (Style newStyle);
    const Style& getStyle() const noexcept { return style; }

    /** The capsule's size for the text. */
    juce::Point<float> capsuleSize() const;

    /** Places the capsule (in the parent's coordinates). */
    void setCapsuleBounds (juce::Rectangle<float> capsule);

    /** Only the drawn capsule takes the mouse, not the margin around it. */
    bool hitTest (int x, int y) override;

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    Style style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapsuleButton)
};

} // namespace brellis
