#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellis
{

/** A plain button showing an icon (a unit-square shape) in one colour, with the
    pointing-hand cursor and a tooltip. */
class IconButton : public juce::Button
{
public:
    static constexpr float iconSize = 20.0f;
    static constexpr float hoverBrightening = 0.25f;

    IconButton (const juce::String& name, juce::Path unitIcon, juce::Colour colour, const juce::String& tooltip);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    juce::Path icon;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace brellis
