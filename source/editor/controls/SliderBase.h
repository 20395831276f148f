#pragma once

#include "editor/toolkit/Binding.h"
#include "editor/toolkit/EasedValue.h"
#include "editor/toolkit/MouseEventBridge.h"

#include <memory>

namespace brellis
{

/** A slider: a handle view at the position of a value (normally 0..1, never limited
    here) on a track, dragged by the handle or, when the background is clickable, pressed
    anywhere on the track.

    - A press on the background band sets the value to the pressed position at once; a
      press on the handle keeps the value, so grabbing the handle off centre does not
      make it jump.
    - A drag moves the value by the distance travelled divided by the track length: the
      full track length is exactly 1.0, whatever the modifier keys.
    - Every press calls onEditingChanged (true) and every release onEditingChanged
      (false). A second click calls onDoubleTap before its release; a single click calls
      onClick. A Command-click is an ordinary click: its release ends the edit too.
    - A drag step that would not change the value writes nothing.

    The view reaches past the track by half a handle at both ends so the handle can sit
    on either end; place it with setTrackBounds(). The handle moves to a new value with
    an ease-out over 0.1 s. Horizontal values grow to the right, vertical ones upwards. */
class SliderBase : public juce::Component
{
public:
    static constexpr float defaultHandleHeight = 20.0f;

    struct Options
    {
        float handleHeight = defaultHandleHeight;
        bool backgroundClickable = false;
        bool isVertical = false;
    };

    SliderBase (Binding<float> value, std::unique_ptr<juce::Component> handle, Options options);
    ~SliderBase() override;

    std::function<void (bool editing)> onEditingChanged = [] (bool) {};
    std::function<void()> onDoubleTap = [] {};
    std::function<void()> onClick = [] {};

    /** Places the track (in the parent's coordinates). */
    void setTrackBounds (juce::Rectangle<int> track);
    juce::Rectangle<float> getTrackBounds() const;

    /** Re-reads the value (its owner changed) and moves the handle to it. */
    void valueChanged();

    float getValueOnPressStart() const noexcept { return valueOnPressStart; }

    /** Where the press started, in this view. */
    juce::Point<float> getLocationOnPressStart() const noexcept { return locationOnPressStart; }

    /** Where the handle is drawn, in this view. */
    juce::Rectangle<float> handleBounds() const;

    juce::Component& getHandle() noexcept { return *handle; }
    MouseEventBridgingView& getBackgroundBridge() noexcept { return backgroundBridge; }
    MouseEventBridgingView& getHandleBridge() noexcept { return handleBridge; }
    const EasedValue& getHandlePosition() const noexcept { return handlePosition; }

    void resized() override;

private:
    float length() const;
    float locationAlong (juce::Point<float> location) const;
    void write (float newValue);
    void dragStep (const MouseEvent& e);
    void layoutHandle();
    MouseEventListener makeListener (bool isBackground);

    Binding<float> value;
    Options options;
    std::unique_ptr<juce::Component> handle;
    MouseEventBridgingView backgroundBridge;
    MouseEventBridgingView handleBridge;
    EasedValue handlePosition;

    float valueOnPressStart = 0.0f;
    juce::Point<float> locationOnPressStart;
    float lastWritten = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderBase)
};

} // namespace brellis
