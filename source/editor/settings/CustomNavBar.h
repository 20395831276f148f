#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brellis
{

class CapsuleButton;

/** The navigation bar of a page: three layers over its whole width, `left` at the leading
    edge, `center` centred and `right` at the trailing edge, each vertically centred at
    the size it asks for. Any of them may be missing. */
class CustomNavBar : public juce::Component
{
public:
    /** A view with the size it wants in the bar. */
    struct Item
    {
        std::unique_ptr<juce::Component> view;
        juce::Point<float> size;
    };

    CustomNavBar (Item left, Item center, Item right);

    /** The height of the tallest item. */
    float preferredHeight() const;

    juce::Component* getLeft() const noexcept { return left.view.get(); }
    juce::Component* getCenter() const noexcept { return center.view.get(); }
    juce::Component* getRight() const noexcept { return right.view.get(); }

    /** The "close" button of a page: a bordered capsule in light gray with the
        pointing-hand cursor, calling onClose when clicked. */
    static Item closeButton (std::function<void()> onClose);

    static constexpr const char* closeText = "close";

    void resized() override;

private:
    Item left, center, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomNavBar)
};

} // namespace brellis
