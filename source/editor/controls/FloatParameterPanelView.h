#pragma once

#include "editor/controls/ParameterPanelLayout.h"
#include "editor/controls/TriangleSlider.h"
#include "editor/controls/ValueBar.h"

namespace brellis
{

/** The view of a continuous parameter: name, value text and unit in the header row, a
    triangle slider over a value bar under it.

    Clicking the value text turns it into a one-line text field holding the text; Return
    commits the typed text (onCommitValue) and shows the value text again, while Escape, a
    click on the panel's background or a press on the slider leave it without a commit.
    The view's own state (the text mode, the typed text, the slider's press) survives
    every update(). */
class FloatParameterPanelView : public juce::Component
{
public:
    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<float> width;
        float indicatorValue = 0.0f;           ///< normalised, 0..1
        juce::String textValue;
        juce::String unit;
        juce::Array<juce::Colour> indicatorStyle; ///< the value bar's gradient, leading to trailing
    };

    static constexpr float lineHeight = ValueBar::lineHeight;
    static constexpr float sliderSpacing = 4.0f;
    static constexpr float sliderBottomSpace = 8.0f;
    static constexpr float textFieldWidth = 70.0f;
    static constexpr float textFieldHeight = 22.0f;
    static constexpr const char* usageLines = "Double click: Reset the parameter to its default value\n"
                                              "Click the text value: Keyboard input mode";

    explicit FloatParameterPanelView (Props props);
    ~FloatParameterPanelView() override;

    std::function<void()> onPressStart = [] {};
    std::function<void (float)> onDrag = [] (float) {};
    std::function<void()> onDragEnd = [] {};
    std::function<void()> onDoubleTap = [] {};
    std::function<void (const juce::String&)> onCommitValue = [] (const juce::String&) {};

    /** A rebuild with new values. */
    void update (Props newProps);
    const Props& getProps() const noexcept { return props; }

    bool isTextEditMode() const noexcept { return textEditMode; }
    const juce::String& getTmpValue() const noexcept { return tmpValue; }

    /** Turns keyboard input on (the field gets the current text) or off (typed text is
        dropped). */
    void setTextEditMode (bool shouldEdit);

    /** The name, the description when there is one, and the two usage lines. */
    static juce::String sliderHelpText (const juce::String& name, const std::optional<juce::String>& description);

    ParameterPanelLayout& getLayout() noexcept { return layout; }
    MouseEventBridgingView& getBackground() noexcept { return background; }
    TextView& getValueText() noexcept { return valueText; }
    juce::TextEditor& getTextField() noexcept { return textField; }
    MouseEventBridgingView& getSliderArea() noexcept { return content.area; }
    TriangleSlider& getSlider() noexcept { return content.slider; }
    ValueBar& getValueBar() noexcept { return content.bar; }

    void resized() override;

private:
    struct Content : public juce::Component
    {
        Content (FloatParameterPanelView& owner, const juce::Array<juce::Colour>& colours);
        void resized() override;

        MouseEventBridgingView area;
        TriangleSlider slider;
        ValueBar bar;
    };

    struct ValueHolder : public juce::Component
    {
        void resized() override;
    };

    void applyProps();
    void commit();

    Props props;
    bool textEditMode = false;
    juce::String tmpValue;

    ParameterPanelLayout layout;
    MouseEventBridgingView background;
    ValueHolder valueHolder;
    TextView valueText;
    juce::TextEditor textField;
    Content content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameterPanelView)
};

} // namespace brellis
