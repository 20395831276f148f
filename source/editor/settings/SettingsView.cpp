/*
 * Builds the settings card. A private Frame holds the navigation bar (title in the centre, close
 * button on the right) above the caller's content, and the RoundedCard takes ownership of that
 * Frame. The view keeps a reference to the Frame so its getters can still reach the bar, the close
 * button and the content after the card owns it.
 */
#include "editor/settings/SettingsView.h"

#include "editor/settings/Title.h"
#include "editor/toolkit/Layout.h"

namespace brellis
{

/** The card's inside: the navigation bar over the content, inside the padding. */
class SettingsView::Frame : public juce::Component
{
public:
    Frame (std::function<void()> onClose, std::unique_ptr<juce::Component> contentToUse)
        : navBar (CustomNavBar::Item {}, titleItem(), CustomNavBar::closeButton (std::move (onClose))),
          content (std::move (contentToUse))
    {
        setInterceptsMouseClicks (false, true);
        addAndMakeVisible (navBar);

        if (content != nullptr)
            addAndMakeVisible (*content);
    }

    void resized() override
    {
        const auto inside = Padding::all (padding).inset (getLocalBounds().toFloat());
        // The bar takes its tallest item's height, and the content stretches over the rest below a
        // gap of spacing.
        const auto rects = layoutStack (inside, { StackItem::fixed (navBar.preferredHeight()), StackItem::flexible() }, Axis::vertical, spacing);
        navBar.setBounds (rects[0].toNearestInt());

        // The intersection keeps the content inside the padding when the bar and spacing leave too
        // little height.
        if (content != nullptr)
            content->setBounds (rects[1].getIntersection (inside).toNearestInt());
    }

    CustomNavBar navBar;
    std::unique_ptr<juce::Component> content;

private:
    static CustomNavBar::Item titleItem()
    {
        auto title = std::make_unique<Title> (titleText);
        const auto size = title->idealSize();
        return { std::move (title), size };
    }
};

SettingsView::SettingsView (std::function<void()> onClose, std::unique_ptr<juce::Component> content)
    : frame (*new Frame (std::move (onClose), std::move (content))),
      card (maxWidth, maxHeight, std::unique_ptr<juce::Component> (&frame))
{
    addAndMakeVisible (card);
}

CustomNavBar& SettingsView::getNavBar() noexcept { return frame.navBar; }
// The right item is the button made by CustomNavBar::closeButton in Frame's constructor.
juce::Button& SettingsView::getCloseButton() noexcept { return *dynamic_cast<juce::Button*> (frame.navBar.getRight()); }
// Requires a non-null content, since it is dereferenced.
juce::Component& SettingsView::getContent() noexcept { return *frame.content; }

void SettingsView::resized()
{
    card.setBounds (getLocalBounds());
}

} // namespace brellis
