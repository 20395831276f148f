#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace brellis
{

/** What every bridged mouse callback receives. The window is the component's top-level
    component; locations in the window and in the view have y growing upwards. */
struct MouseEvent
{
    juce::Rectangle<float> frameOfView;     ///< the bridging view in its parent
    juce::Rectangle<float> frameOfWindow;   ///< the window on the screen; empty without a window
    juce::Point<float> locationInWindow;    ///< y from the window's bottom edge
    juce::Point<float> locationInView;      ///< y from the view's bottom edge
    juce::Point<float> normalizedLocationInView; ///< locationInView / the view's size

    /** The location in another component's own coordinates (y growing downwards), through
        every transform on the way, such as the display scale a host sets on the editor.
        A distance meant to be compared with a component's size is measured this way:
        the window's and the screen's coordinates are scaled by such a transform. */
    juce::Point<float> locationIn (const juce::Component& other) const;

    static MouseEvent from (const juce::Component& view, const juce::MouseEvent& e);

private:
    juce::Point<float> locationOnScreen; // through every transform, y growing downwards
};

/** The callbacks a bridge calls; each may be left empty. */
struct MouseEventListener
{
    using Callback = std::function<void (const MouseEvent&)>;

    Callback onMouseDown, onMouseDragged, onDoubleClick, onMouseUp, onCommandClick, onClick;
};

/** A transparent view laid over another that takes its mouse input and reports it to a
    listener:
    - press: the window is made active, then onMouseDown, then the same event as a drag;
    - drag: onMouseDragged;
    - release of a single click with Command as the only modifier: onCommandClick alone;
      otherwise onClick for a single click or onDoubleClick for a second one, then
      onMouseUp.
    The first click on an inactive window counts like any other. A tooltip set on the
    bridge is that of the area it covers. */
class MouseEventBridgingView : public juce::Component,
                               public juce::SettableTooltipClient,
                               private juce::ComponentListener
{
public:
    explicit MouseEventBridgingView (MouseEventListener listenerToUse = {});
    ~MouseEventBridgingView() override;

    /** Takes the new callbacks and repaints. */
    void setListener (MouseEventListener newListener);

    /** Whether the release of this click is a Command-click: one click, Command the only
        modifier key held. */
    static bool isCommandClick (const juce::MouseEvent& e);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    friend std::unique_ptr<MouseEventBridgingView> addMouseEventBridge (juce::Component&, MouseEventListener);
    void componentMovedOrResized (juce::Component&, bool, bool) override;

    static void call (const MouseEventListener::Callback& callback, const juce::Component& view, const juce::MouseEvent& e);

    MouseEventListener listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseEventBridgingView)
};

/** Lays a bridge over the view: the bridge becomes the view's topmost child and follows
    its size. Returns the bridge, owned by the caller; it must go before the view. */
std::unique_ptr<MouseEventBridgingView> addMouseEventBridge (juce::Component& view, MouseEventListener listener);

} // namespace brellis
