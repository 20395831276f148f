#pragma once

#include "editor/controls/CapsuleButton.h"
#include "editor/controls/ParameterPanelLayout.h"

namespace brellis
{

/** The view of a switch: the name, and an "ON" button in the glowing capsule or an "OFF"
    button in the bordered one; pressing it calls onClick. */
class BoolParameterPanelView : public juce::Component
{
public:
    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<float> width;
        bool value = false;
    };

    static constexpr const char* onText = "ON";
    static constexpr const char* offText = "OFF";

    /** The colours of the glowing style (primary dark to primary light when empty). */
    BoolParameterPanelView (Props props, juce::Array<juce::Colour> colours);

    std::function<void()> onClick = [] {};

    void update (Props newProps);
    const Props& getProps() const noexcept { return props; }

    CapsuleButton& getButton() noexcept { return button; }
    ParameterPanelLayout& getLayout() noexcept { return layout; }

    const GlowingCapsuleButtonStyle glowingButtonStyle;
    const BorderedCapsuleButtonStyle borderedButtonStyle;

    void resized() override;

private:
    void applyProps();

    Props props;
    ParameterPanelLayout layout;
    CapsuleButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoolParameterPanelView)
};

} // namespace brellis
