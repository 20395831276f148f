/*
 * Maps a float binding to a handle's position on a track, and mouse input back to that binding.
 * Two bridges, the background band and the handle, get listeners from makeListener(); they differ
 * only in what a press does. A press records the starting value and mouse location, and each drag
 * step writes that start value plus the distance moved divided by the track length. The drawn
 * position follows through an eased value whose changes re-run layoutHandle(). lastWritten
 * suppresses repeated writes of the same value.
 */
#include "editor/controls/SliderBase.h"

namespace brellis
{

SliderBase::SliderBase (Binding<float> valueToUse, std::unique_ptr<juce::Component> handleToUse, Options optionsToUse)
    : value (std::move (valueToUse)), options (optionsToUse), handle (std::move (handleToUse))
{
    // This view passes clicks through; only the bridges receive them.
    setInterceptsMouseClicks (false, true);

    if (options.backgroundClickable)
    {
        // The background bridge is added before the handle and its bridge, so a press on the
        // handle reaches the handle bridge.
        addAndMakeVisible (backgroundBridge);
        backgroundBridge.setListener (makeListener (true));
        backgroundBridge.setMouseCursor (options.isVertical ? juce::MouseCursor::UpDownResizeCursor
                                                            : juce::MouseCursor::LeftRightResizeCursor);
    }

    // The handle view only draws. The bridge placed on the same bounds receives its mouse events.
    handle->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*handle);
    addAndMakeVisible (handleBridge);
    handleBridge.setListener (makeListener (false));

    // Jumps straight to the starting value, so a new slider does not ease in from zero.
    handlePosition.jumpTo (value.get());
    handlePosition.onChange = [this] { layoutHandle(); };
}

SliderBase::~SliderBase()
{
    // Removes the callback so the eased value can no longer call layoutHandle() on this view while
    // it is being destroyed.
    handlePosition.onChange = nullptr;
}

void SliderBase::setTrackBounds (juce::Rectangle<int> track)
{
    // The view overhangs by half a handle at each end. For example, handleHeight 20 and a 300-wide
    // track at x 50 give bounds at x 40 with width 320; getTrackBounds() undoes this.
    const auto overhang = juce::roundToInt (options.handleHeight * 0.5f);
    setBounds (options.isVertical ? track.expanded (0, overhang) : track.expanded (overhang, 0));
}

juce::Rectangle<float> SliderBase::getTrackBounds() const
{
    const auto overhang = static_cast<float> (juce::roundToInt (options.handleHeight * 0.5f));
    const auto bounds = getLocalBounds().toFloat();
    return options.isVertical ? bounds.reduced (0.0f, overhang) : bounds.reduced (overhang, 0.0f);
}

float SliderBase::length() const
{
    const auto track = getTrackBounds();
    return options.isVertical ? track.getHeight() : track.getWidth();
}

void SliderBase::valueChanged()
{
    handlePosition.setTarget (value.get());
}

juce::Rectangle<float> SliderBase::handleBounds() const
{
    const auto track = getTrackBounds();
    const auto v = handlePosition.get();
    const auto size = options.handleHeight;

    // Vertical values grow upwards: on a track at y 10 with height 200, v 0.25 puts the centre at
    // 210 − 50 = 160.
    const auto centre = options.isVertical ? juce::Point<float> (track.getCentreX(), track.getBottom() - v * track.getHeight())
                                           : juce::Point<float> (track.getX() + v * track.getWidth(), track.getCentreY());
    return juce::Rectangle<float> (size, size).withCentre (centre);
}

void SliderBase::resized()
{
    const auto track = getTrackBounds();
    // The band is one handle thick and exactly as long as the track, so a press's normalised
    // position along it equals the value.
    const auto band = options.isVertical ? track.withSizeKeepingCentre (options.handleHeight, track.getHeight())
                                         : track.withSizeKeepingCentre (track.getWidth(), options.handleHeight);
    backgroundBridge.setBounds (band.toNearestInt());
    layoutHandle();
}

void SliderBase::layoutHandle()
{
    const auto bounds = handleBounds().toNearestInt();
    handle->setBounds (bounds);
    handleBridge.setBounds (bounds);
}

float SliderBase::locationAlong (juce::Point<float> location) const
{
    // Negating y makes an upward move increase the value.
    return options.isVertical ? -location.y : location.x;
}

void SliderBase::write (float newValue)
{
    if (newValue == lastWritten)
        return;

    lastWritten = newValue;
    value.set (newValue);
}

void SliderBase::dragStep (const MouseEvent& e)
{
    const auto l = length();

    // A zero-length track would divide by zero, so the step is dropped.
    if (l <= 0.0f)
        return;

    // Measured in this view, as its length is: the handle moves under the mouse, and a
    // host may scale the whole editor.
    write (valueOnPressStart + (locationAlong (e.locationIn (*this)) - locationAlong (locationOnPressStart)) / l);
}

MouseEventListener SliderBase::makeListener (bool isBackground)
{
    MouseEventListener listener;

    listener.onMouseDown = [this, isBackground] (const MouseEvent& e)
    {
        // Resetting lastWritten to the current value means a drag that comes back to it writes
        // nothing.
        lastWritten = value.get();

        if (isBackground)
        {
            // On the background, editing starts before the jump is written, so the owner sees the
            // gesture begin before the value changes.
            onEditingChanged (true);

            // The band is the track's length, so its normalised location is the value. The
            // press always writes it; the drag step that follows at the same place does not.
            const auto v = options.isVertical ? e.normalizedLocationInView.y : e.normalizedLocationInView.x;
            lastWritten = v;
            value.set (v);
            valueOnPressStart = v;
        }
        else
        {
            // The value is not clamped here. For example, a start of 0.5 on a 200-long track,
            // dragged 50 to the right, writes 0.75.
            valueOnPressStart = value.get();
            onEditingChanged (true);
        }

        locationOnPressStart = e.locationIn (*this);
    };

    listener.onMouseDragged = [this] (const MouseEvent& e) { dragStep (e); };
    listener.onDoubleClick = [this] (const MouseEvent&) { onDoubleTap(); };
    listener.onMouseUp = [this] (const MouseEvent&) { onEditingChanged (false); };
    listener.onClick = [this] (const MouseEvent&) { onClick(); };
    // A Command-click also ends the edit at this point, besides calling onClick.
    listener.onCommandClick = [this] (const MouseEvent&)
    {
        onClick();
        onEditingChanged (false);
    };

    return listener;
}

} // namespace brellis
