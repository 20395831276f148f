#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellis
{

/** The crossover handle's look: a ring stroked 2 points wide in a 15 x 15 frame with a
    dot 7 points wide over it. */
class RingAndDotHandle : public juce::Component
{
public:
    static constexpr float frameSize = 15.0f;
    static constexpr float ringWidth = 2.0f;
    static constexpr float dotDiameter = 7.0f;

    RingAndDotHandle();
    void paint (juce::Graphics&) override;
};

/** A horizontal slider band whose handle sits at value x width. Only the handle takes the
    mouse (the band itself lets clicks through). Grabbing the handle keeps the value where
    it is; dragging moves it by the horizontal distance over the band's width, so a drag
    across the whole band changes the value by 1. Values outside 0..1 are written as they
    are. No double-click, no gesture: the owner decides what a value means. */
class CrossoverSlider : public juce::Component
{
public:
    static constexpr float handleHeight = 20.0f;

    CrossoverSlider (std::function<float()> readValue, std::function<void (float)> writeValue);

    /** Places the handle at the current value; call when the value changed. */
    void updateHandlePosition();

    RingAndDotHandle& getHandle() noexcept { return handle; }

    void resized() override;
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    std::function<float()> readValue;
    std::function<void (float)> writeValue;
    RingAndDotHandle handle;
    float valueOnPressStart = 0.0f;
    juce::Point<float> locationOnPressStart;
};

} // namespace brellis
