#pragma once

#include "editor/toolkit/TextView.h"

#include <functional>
#include <optional>

namespace brellis
{

/** The frame every parameter panel shares: the name (with the help text as its tooltip)
    at the leading end of a header row, the value view and the unit at its trailing end,
    and a content view under the header row, over a background view that covers the
    whole panel. The content spans the panel's width including its side insets, so that
    a slider handle can reach past the ends of a track kept within the insets. The panel is `width` (400 when none is given) by `height` (58), padded
    by 10 above and below and by horizontalInset at both sides. Text is light gray. */
class ParameterPanelLayout : public juce::Component
{
public:
    static constexpr float defaultWidth = 400.0f;
    static constexpr float height = 58.0f;
    static constexpr float verticalPadding = 10.0f;
    static constexpr float horizontalInset = 15.0f;
    static constexpr float valueUnitSpacing = 2.0f;
    static constexpr float headerHeight = 18.0f;

    ParameterPanelLayout();

    void setName (const juce::String& name);
    void setDescription (std::optional<juce::String> description);
    void setPanelWidth (std::optional<float> width);
    void setUnit (std::optional<juce::String> unit);

    /** The views the panel is built from; they become children of this layout, in the
        order background, header texts, value, content. preferredValueSize gives the
        value view's size each time the panel is laid out. */
    void setViews (juce::Component* background, juce::Component* value,
                   std::function<juce::Point<float>()> preferredValueSize, juce::Component* content);

    /** How the value view is placed in its bounds (by default it is given them). */
    std::function<void (juce::Rectangle<float>)> placeValue;

    /** The name; then, when there is a description, a blank line and the description. */
    static juce::String helpText (const juce::String& name, const std::optional<juce::String>& description);
    juce::String helpText() const { return helpText (name, description); }

    float panelWidth() const noexcept { return width.value_or (defaultWidth); }

    /** The whole view's size: the panel with its padding. */
    juce::Point<float> preferredSize() const;
    static juce::Point<float> preferredSize (std::optional<float> width);

    /** Where the value view goes, in this view. */
    juce::Rectangle<float> valueBounds() const;

    TextView& getNameView() noexcept { return nameView; }
    TextView& getUnitView() noexcept { return unitView; }

    void resized() override;

private:
    juce::Rectangle<float> inner() const;
    juce::Rectangle<float> headerRow() const;

    juce::String name;
    std::optional<juce::String> description;
    std::optional<float> width;
    std::optional<juce::String> unit;

    TextView nameView, unitView;
    juce::Component* background = nullptr;
    juce::Component* value = nullptr;
    juce::Component* content = nullptr;
    std::function<juce::Point<float>()> valueSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPanelLayout)
};

} // namespace brellis
