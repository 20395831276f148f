/*
 * Builds the about modal: a card holding a frame, which has a navigation bar above a viewport that
 * scrolls a vertical stack of wrapped texts. The licences come first, then a gap, then the
 * developer names. Entries works out its stacked layout for any width. Frame uses that height to
 * decide whether the text fits or needs a scroll bar and narrower text. The AboutView accessors
 * reach into the frame for the bar, the close button, the viewport and the texts.
 */
#include "editor/about/AboutView.h"

#include "editor/toolkit/Layout.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"

namespace brellis
{

/** The stack inside the scroll area. */
class AboutView::Entries : public juce::Component
{
public:
    Entries (const juce::StringArray& licences, const juce::StringArray& names)
    {
        // Neither the stack nor its texts take mouse events, so clicks and wheel moves pass to the
        // viewport around it.
        setInterceptsMouseClicks (false, false);

        auto add = [this] (const juce::String& text, std::vector<std::unique_ptr<WrappedText>>& into)
        {
            into.push_back (std::make_unique<WrappedText> (text, TolvaneLookAndFeel::bodyFont(), juce::Colours::white));
            addAndMakeVisible (*into.back());
        };

        for (const auto& text : licences)
            add (text, licenceViews);

        for (const auto& text : names)
            add (text, nameViews);
    }

    /** The entries' rectangles at the width, top to bottom. */
    std::vector<juce::Rectangle<float>> layout (float width) const
    {
        std::vector<StackItem> items;

        for (const auto& view : licenceViews)
            items.push_back (StackItem::fixed (view->heightForWidth (width)));

        // The gap is stacked as an item of its own, so entrySpacing also applies on both sides of
        // it.
        items.push_back (StackItem::fixed (gapBeforeNames));

        for (const auto& view : nameViews)
            items.push_back (StackItem::fixed (view->heightForWidth (width)));

        auto rects = layoutStack ({ 0.0f, 0.0f, width, 0.0f }, items, Axis::vertical, entrySpacing);
        // Removing the gap's rectangle, at index licenceViews.size(), leaves one rectangle per
        // text in the order all() returns. With 2 licences and 3 names there are 6 rectangles,
        // index 2 is dropped and 5 remain, which resized pairs with the views by index.
        rects.erase (rects.begin() + (std::ptrdiff_t) licenceViews.size());
        return rects;
    }

    float heightForWidth (float width) const
    {
        const auto rects = layout (width);
        // The height is rounded up to whole pixels so the integer size never cuts the last line.
        // With no texts, only the gap's rectangle existed and it was removed, so the height is 0.
        return rects.empty() ? 0.0f : std::ceil (rects.back().getBottom());
    }

    std::vector<WrappedText*> all() const
    {
        std::vector<WrappedText*> views;
        for (auto* list : { &licenceViews, &nameViews })
            for (const auto& view : *list)
                views.push_back (view.get());
        return views;
    }

    void resized() override
    {
        const auto rects = layout ((float) getWidth());
        const auto views = all();

        for (size_t i = 0; i < views.size(); ++i)
            views[i]->setBounds (rects[i].toNearestInt());
    }

private:
    std::vector<std::unique_ptr<WrappedText>> licenceViews, nameViews;
};

class AboutView::Frame : public juce::Component
{
public:
    Frame (CustomNavBar::Item product, const juce::StringArray& licences, const juce::StringArray& names, std::function<void()> onClose)
        : navBar (std::move (product), CustomNavBar::Item {}, CustomNavBar::closeButton (std::move (onClose))),
          entries (licences, names)
    {
        // The frame itself ignores clicks but lets them reach its children.
        setInterceptsMouseClicks (false, true);
        // The viewport does not own the entries. scrollArea is declared after entries, so it is
        // destroyed first and never points at a destroyed stack.
        scrollArea.setViewedComponent (&entries, false);
        scrollArea.setScrollBarsShown (true, false);
        addAndMakeVisible (navBar);
        addAndMakeVisible (scrollArea);
    }

    void resized() override
    {
        const auto inside = Padding::all (padding).inset (getLocalBounds().toFloat());
        const auto barHeight = navBar.preferredHeight();
        navBar.setBounds (inside.withHeight (barHeight).toNearestInt());

        // Under the bar: the flexible space, then the text at its own height or, when it is
        // taller than the room, the whole room with a scroll bar.
        const auto room = inside.withTrimmedTop (barHeight + 2.0f * spacing);
        const auto width = room.getWidth();
        auto entriesWidth = width;
        auto entriesHeight = entries.heightForWidth (entriesWidth);

        // A scroll bar narrows the text, and re-wrapping can make it taller, so the height is
        // measured again at the reduced width.
        if (entriesHeight > room.getHeight())
        {
            entriesWidth = juce::jmax (0.0f, width - (float) scrollArea.getScrollBarThickness());
            entriesHeight = entries.heightForWidth (entriesWidth);
        }

        const auto areaHeight = juce::jmin (entriesHeight, room.getHeight());
        // The viewport sits at the bottom of the room. With a room 300 high and text 120 high, 180
        // is trimmed from the top and the free space stays above.
        scrollArea.setBounds (room.withTrimmedTop (room.getHeight() - areaHeight).toNearestInt());
        entries.setSize ((int) entriesWidth, (int) entriesHeight);
    }

    CustomNavBar navBar;
    Entries entries;
    juce::Viewport scrollArea;
};

AboutView::AboutView (CustomNavBar::Item product, juce::StringArray softwareLicenses, juce::StringArray developerNames,
                      std::function<void()> onClose)
    : frame (*new Frame (std::move (product), softwareLicenses, developerNames, std::move (onClose))),
      card (maxWidth, maxHeight, std::unique_ptr<juce::Component> (&frame))
{
    addAndMakeVisible (card);
}

CustomNavBar& AboutView::getNavBar() noexcept { return frame.navBar; }
// The close button is the bar's right item, as the Frame constructor places it there.
juce::Button& AboutView::getCloseButton() noexcept { return *dynamic_cast<juce::Button*> (frame.navBar.getRight()); }
juce::Viewport& AboutView::getScrollArea() noexcept { return frame.scrollArea; }
std::vector<WrappedText*> AboutView::getEntries() const { return frame.entries.all(); }

void AboutView::resized()
{
    card.setBounds (getLocalBounds());
}

} // namespace brellis
