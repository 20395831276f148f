/*
 * Turns JUCE mouse input on a transparent overlay into the MouseEvent records passed to a
 * listener's callbacks. addMouseEventBridge adds the overlay as a child of a view and registers it
 * as that view's listener, so componentMovedOrResized keeps it covering the view. The destructor
 * removes that registration from whatever parent the overlay has. The press, drag and release
 * handlers copy the listener first and check that the overlay still exists between callbacks.
 */
#include "editor/toolkit/MouseEventBridge.h"

namespace brellis
{

MouseEvent MouseEvent::from (const juce::Component& view, const juce::MouseEvent& e)
{
    const auto* window = view.getTopLevelComponent();
    const auto inWindow = window->getLocalPoint (&view, e.position);
    const auto windowHeight = static_cast<float> (window->getHeight());
    const auto viewWidth = static_cast<float> (view.getWidth());
    const auto viewHeight = static_cast<float> (view.getHeight());

    MouseEvent result;
    result.frameOfView = view.getBoundsInParent().toFloat();
    // Screen bounds exist only when the window is on the desktop; otherwise the frame stays empty.
    result.frameOfWindow = window->getPeer() != nullptr ? window->getScreenBounds().toFloat() : juce::Rectangle<float>();
    // Flips y: in a 300-high window, a point 20 below the top becomes 280.
    result.locationInWindow = { inWindow.x, windowHeight - inWindow.y };
    result.locationInView = { e.position.x, viewHeight - e.position.y };
    // Divides by the view's size, and gives 0 for a zero width or height.
    result.normalizedLocationInView = { viewWidth > 0.0f ? result.locationInView.x / viewWidth : 0.0f,
                                        viewHeight > 0.0f ? result.locationInView.y / viewHeight : 0.0f };
    result.locationOnScreen = view.localPointToGlobal (e.position);
    return result;
}

juce::Point<float> MouseEvent::locationIn (const juce::Component& other) const
{
    // Goes from screen coordinates back into the other component, so every transform between them
    // applies.
    return other.getLocalPoint (nullptr, locationOnScreen);
}

MouseEventBridgingView::MouseEventBridgingView (MouseEventListener listenerToUse)
    : listener (std::move (listenerToUse))
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
}

MouseEventBridgingView::~MouseEventBridgingView()
{
    if (auto* view = getParentComponent())
        view->removeComponentListener (this);
}

void MouseEventBridgingView::setListener (MouseEventListener newListener)
{
    listener = std::move (newListener);
    repaint();
}

bool MouseEventBridgingView::isCommandClick (const juce::MouseEvent& e)
{
    // Mouse buttons are masked off so only keyboard modifiers are compared; Command together with
    // Shift does not count.
    const auto keys = e.mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    return e.getNumberOfClicks() == 1 && keys == juce::ModifierKeys::commandModifier;
}

void MouseEventBridgingView::call (const MouseEventListener::Callback& callback, const juce::Component& view, const juce::MouseEvent& e)
{
    if (callback != nullptr)
        callback (MouseEvent::from (view, e));
}

void MouseEventBridgingView::mouseDown (const juce::MouseEvent& e)
{
    // The press also activates the window it happens in.
    if (auto* peer = getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    // Copies: a callback may replace the listener or delete views.
    const auto current = listener;
    // The SafePointer becomes null if onMouseDown deletes this view, and the drag call is then
    // skipped.
    juce::Component::SafePointer<juce::Component> safeThis (this);

    call (current.onMouseDown, *this, e);

    if (safeThis != nullptr)
        call (current.onMouseDragged, *this, e);
}

void MouseEventBridgingView::mouseDrag (const juce::MouseEvent& e)
{
    const auto current = listener;
    call (current.onMouseDragged, *this, e);
}

void MouseEventBridgingView::mouseUp (const juce::MouseEvent& e)
{
    const auto current = listener;

    // A Command-click reaches neither onClick nor onMouseUp.
    if (isCommandClick (e))
    {
        call (current.onCommandClick, *this, e);
        return;
    }

    juce::Component::SafePointer<juce::Component> safeThis (this);

    if (e.getNumberOfClicks() == 1)
        call (current.onClick, *this, e);
    else if (e.getNumberOfClicks() > 1)
        call (current.onDoubleClick, *this, e);

    if (safeThis != nullptr)
        call (current.onMouseUp, *this, e);
}

void MouseEventBridgingView::componentMovedOrResized (juce::Component& view, bool, bool)
{
    // Follows the watched view's size, with the bridge at the view's origin.
    setBounds (view.getLocalBounds());
}

std::unique_ptr<MouseEventBridgingView> addMouseEventBridge (juce::Component& view, MouseEventListener listener)
{
    auto bridge = std::make_unique<MouseEventBridgingView> (std::move (listener));
    view.addAndMakeVisible (*bridge);
    bridge->setBounds (view.getLocalBounds());
    // The destructor undoes this registration through the bridge's parent component.
    view.addComponentListener (bridge.get());
    return bridge;
}

} // namespace brellis
