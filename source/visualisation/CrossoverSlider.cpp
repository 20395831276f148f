/*
 * Draws the crossover handle and lets the user drag a value: the slider reads and writes it only
 * through two callbacks, places the handle from it, and turns drags into offsets from the value
 * held at the press.
 */
#include "visualisation/CrossoverSlider.h"

namespace brellis
{

RingAndDotHandle::RingAndDotHandle()
{
    setInterceptsMouseClicks (false, false); // the slider takes the handle's mouse events
}

void RingAndDotHandle::paint (juce::Graphics& g)
{
    const auto frame = getLocalBounds().toFloat().withSizeKeepingCentre (frameSize, frameSize);
    g.setColour (juce::Colours::white);
    // Insetting by half the ring width keeps the centred stroke inside the frame.
    g.drawEllipse (frame.reduced (ringWidth * 0.5f), ringWidth);
    g.fillEllipse (frame.withSizeKeepingCentre (dotDiameter, dotDiameter));
}

CrossoverSlider::CrossoverSlider (std::function<float()> read, std::function<void (float)> write)
    : readValue (std::move (read)), writeValue (std::move (write))
{
    addAndMakeVisible (handle);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void CrossoverSlider::resized()
{
    updateHandlePosition();
}

void CrossoverSlider::updateHandlePosition()
{
    const auto centre = juce::Point<float> (readValue() * static_cast<float> (getWidth()), static_cast<float> (getHeight()) * 0.5f);
    // E.g. value 0.25 on a 400 x 40 band centres the handle at (100, 20), spanning 90 to 110.
    handle.setBounds (juce::Rectangle<float> (handleHeight, handleHeight).withCentre (centre).getSmallestIntegerContainer());
}

bool CrossoverSlider::hitTest (int x, int y)
{
    return handle.getBounds().contains (x, y);
}

void CrossoverSlider::mouseDown (const juce::MouseEvent& e)
{
    valueOnPressStart = readValue();
    locationOnPressStart = e.getEventRelativeTo (this).position;
}

void CrossoverSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (getWidth() <= 0)
        return;

    // In this view's coordinates, as its width is: the screen's are scaled by whatever
    // display scale a host sets on the editor.
    const auto delta = (e.getEventRelativeTo (this).position.x - locationOnPressStart.x) / static_cast<float> (getWidth());
    // E.g. value 0.25 pressed at x 100 and dragged to x 140 on a width of 400 writes 0.35. The
    // handle is not moved here.
    writeValue (valueOnPressStart + delta);
}

} // namespace brellis
