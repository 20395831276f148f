#pragma once

#include "editor/controls/ParameterPanelLayout.h"

namespace brellis
{

/** A menu button in the custom menu style: borderless, padded by 6, with a rounded
    outline (radius 4, width 1) in `color`, and a small chevron after the label. */
struct CustomMenuStyle
{
    juce::Colour color;

    static constexpr float padding = 6.0f;
    static constexpr float cornerRadius = 4.0f;
    static constexpr float lineWidth = 1.0f;
    static constexpr float chevronSize = 6.0f;
    static constexpr float chevronSpacing = 6.0f;
};

/** The view of a parameter with a list of values: the name, and a menu labelled with the
    selected value whose items are the values in their order; choosing one calls
    onClick with its text. */
class ChoiceParameterPanelView : public juce::Component
{
public:
    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<float> width;
        juce::StringArray values;
        juce::String selected;
    };

    explicit ChoiceParameterPanelView (Props props);

    std::function<void (const juce::String&)> onClick = [] (const juce::String&) {};

    void update (Props newProps);
    const Props& getProps() const noexcept { return props; }

    /** What choosing a menu item does. */
    void choose (const juce::String& value);

    juce::Button& getMenuButton() noexcept { return menuButton; }
    ParameterPanelLayout& getLayout() noexcept { return layout; }

    void resized() override;

private:
    class MenuButton : public juce::Button
    {
    public:
        explicit MenuButton (CustomMenuStyle style);
        juce::Point<float> preferredSize() const;
        void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    private:
        CustomMenuStyle style;
    };

    void applyProps();
    void showMenu();

    Props props;
    ParameterPanelLayout layout;
    MenuButton menuButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChoiceParameterPanelView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceParameterPanelView)
};

} // namespace brellis
