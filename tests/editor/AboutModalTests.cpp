// The about modal: opened from the product name, its entries in order (the maker's notice
// and the developers from AUTHORS), scrolling, and closing back to the main screen.

#include "EditorTestSupport.h"

#include "editor/about/AboutViewContainer.h"
#include "editor/about/Credits.h"
#include "core/Version.h"

using namespace brellis;
using tolvane::test::click;
using tolvane::test::OpenEditor;
using tolvane::test::pumpMessages;

namespace
{

// Collects each entry's text in the order given, so a test can check both the texts and their
// order with one StringArray comparison; an empty vector gives an empty array.
juce::StringArray textsOf (const std::vector<WrappedText*>& entries)
{
    juce::StringArray texts;
    for (auto* entry : entries)
        texts.add (entry->getText());
    return texts;
}

// The click goes to the first child of the name view rather than to the name view itself. An
// ASSERT_NE that fails here returns only from this helper, so the calling test keeps running and
// then fails at its own check for the modal.
void clickProductName (OpenEditor& open)
{
    auto* header = open.mainScreen().getHeader();
    ASSERT_NE (header, nullptr);
    auto* nameBridge = header->getLogo().getNameView().getChildComponent (0);
    ASSERT_NE (nameBridge, nullptr);
    // The point (5, 20) is in the child's own coordinates.
    click (*nameBridge, { 5.0f, 20.0f });
}

} // namespace

// The expectations trace the parsing rules: the "#" line and the blank line add nothing, the CRLF
// ending and the spaces around "Two" are trimmed, the empty "Notice:" and the "Other:" line are
// dropped, and the indented Developer line still counts.
TEST (AboutModal, CreditsComeFromTheAuthorsLines)
{
    const auto credits = Credits::parse ("# comment\n\nNotice: Copyright 2026 Maker\r\nDeveloper: One\nDeveloper:   Two  \n"
                                         "Notice:\nOther: ignored\n  Developer: Three\n");
    EXPECT_EQ (credits.notices, juce::StringArray ("Copyright 2026 Maker"));
    EXPECT_EQ (credits.developers, juce::StringArray ("One", "Two", "Three"));

    // The product's own, as the AUTHORS file at the repository root has them.
    const auto& product = Credits::product();
    // The expected notice is built with fromUTF8 so that its non-ASCII bytes are read as UTF-8
    // before it is compared.
    EXPECT_EQ (product.notices, juce::StringArray (juce::String::fromUTF8 ("Copyright \xc2\xa9 2026 Brellis")));
    EXPECT_EQ (product.developers, juce::StringArray ("The Tolvane team"));
}

TEST (AboutModal, OpensFromTheProductNameListsItsEntriesInOrderAndCloses)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);
    auto& content = open.view().getContentView();
    // Taken before the modal opens, so that the pixels after it closes can be compared with it.
    const auto before = open.editor->createComponentSnapshot (open.editor->getLocalBounds());

    clickProductName (open);
    // The cast gives null when the layer holds nothing or some other component, and the ASSERT
    // then ends the test before the modal is used.
    auto* modal = dynamic_cast<AboutViewContainer*> (content.getAboutModalLayer().getModal());
    ASSERT_NE (modal, nullptr);
    EXPECT_EQ (modal->getBounds(), content.getLocalBounds());

    auto& view = modal->getView();
    const auto card = view.getCard().cardBounds();
    // In the default 810 by 460 editor this centres the card: 155 + 500 + 155 = 810 and 80 + 300 +
    // 80 = 460.
    EXPECT_EQ (card, juce::Rectangle<float> (155.0f, 80.0f, 500.0f, 300.0f));

    // The product name 250 wide with the version under it, at the leading edge; "close"
    // at the top right.
    auto& product = modal->getProductView();
    const auto name = modal->getLocalArea (&product, product.nameBounds());
    EXPECT_FLOAT_EQ (name.getWidth(), 250.0f);
    // The one-pixel tolerance allows for rounding when areas are converted between components.
    EXPECT_NEAR (name.getX(), card.getX() + AboutView::padding, 1.0f);
    EXPECT_NEAR (name.getY(), card.getY() + AboutView::padding, 1.0f);
    EXPECT_EQ (product.getVersionView().getText(), brellis::versionString);
    EXPECT_GT (product.getVersionView().getY(), product.nameBounds().getBottom());

    auto& close = view.getCloseButton();
    EXPECT_EQ (close.getButtonText(), "close");
    const auto closeArea = modal->getLocalArea (&close, close.getLocalBounds()).toFloat();
    // The button's bounds include its margin around the capsule, so the capsule's right edge, not
    // the bounds' edge, lines up with the card's padded right edge.
    EXPECT_NEAR (closeArea.getRight() - CapsuleButton::margin, card.getRight() - AboutView::padding, 1.0f);
    auto& bar = view.getNavBar();
    const auto barArea = modal->getLocalArea (&bar, bar.getLocalBounds()).toFloat();
    EXPECT_NEAR (barArea.getY(), card.getY() + AboutView::padding, 1.0f);
    EXPECT_NEAR (closeArea.getCentreY(), barArea.getCentreY(), 1.0f);

    // The acknowledgement, the maker's notice, then after a gap the developers.
    const auto entries = view.getEntries();
    EXPECT_EQ (textsOf (entries),
               juce::StringArray ("ASIO Interface Technology and VST Plugin Technology by Steinberg Media Technologies GmbH",
                                  juce::String::fromUTF8 ("Copyright \xc2\xa9 2026 Brellis"), "The Tolvane team"));
    // This is checked after the text comparison, so the indexing below runs only when there are
    // exactly three entries.
    ASSERT_EQ (entries.size(), 3u);
    // The first gap is exactly entrySpacing, and the gap before the developers is larger.
    EXPECT_EQ (entries[1]->getY() - entries[0]->getBottom(), (int) AboutView::entrySpacing);
    EXPECT_GT (entries[2]->getY() - entries[1]->getBottom(), (int) AboutView::entrySpacing);

    // Everything sits inside the card, under the bar.
    auto& area = view.getScrollArea();
    const auto areaBounds = modal->getLocalArea (&area, area.getLocalBounds()).toFloat();
    EXPECT_TRUE (card.reduced (AboutView::padding).contains (areaBounds)) << areaBounds.toString();
    EXPECT_GT (areaBounds.getY(), name.getBottom());

    // The backdrop does not close it; "close" does, and the main screen is as it was.
    click (view.getCard(), { 10.0f, 10.0f });
    EXPECT_TRUE (content.showsAboutModal().get());
    click (close, close.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (content.showsAboutModal().get());
    EXPECT_EQ (content.getAboutModalLayer().getModal(), nullptr);
    // Runs pending messages, such as repaints, so the second snapshot shows the screen after the
    // close has settled.
    pumpMessages (20);

    const auto after = open.editor->createComponentSnapshot (open.editor->getLocalBounds());
    int differing = 0;
    // Every second pixel in each direction is sampled, a quarter of the image, and any single
    // difference fails the test.
    for (int y = 0; y < after.getHeight(); y += 2)
        for (int x = 0; x < after.getWidth(); x += 2)
            differing += after.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (AboutModal, TextThatDoesNotFitScrollsUnderTheBar)
{
    juce::StringArray names;
    for (int i = 1; i <= 30; ++i)
        names.add ("Developer " + juce::String (i));

    int closed = 0;
    // The view is built directly, without the editor: a 250 by 64 nav bar item, a long licence
    // text and a notice, 30 developers, and a close callback that counts its calls.
    AboutView view (CustomNavBar::Item { std::make_unique<juce::Component>(), { 250.0f, 64.0f } },
                    { "A licence text long enough to wrap onto a second line inside the card of the about view, at least",
                      "A notice" },
                    names, [&closed] { ++closed; });
    // This is the smallest editor size, so the 30 names cannot fit and must scroll.
    view.setSize (660, 380);

    auto& area = view.getScrollArea();
    const auto card = view.getCard().cardBounds();
    const auto areaBounds = view.getLocalArea (&area, area.getLocalBounds()).toFloat();
    EXPECT_TRUE (card.reduced (AboutView::padding).contains (areaBounds));
    // Content taller than the viewport is what makes scrolling necessary.
    EXPECT_GT (area.getViewedComponent()->getHeight(), area.getHeight());
    EXPECT_TRUE (area.isVerticalScrollBarShown());

    // The long licence wraps onto more than one line; nothing runs past the card.
    const auto entries = view.getEntries();
    // A height above 25 pixels is taken as more than one line of text.
    EXPECT_GT (entries[0]->getHeight(), 25);
    EXPECT_LE (entries[0]->getRight(), area.getMaximumVisibleWidth());

    auto& bar = view.getNavBar();
    const auto barBefore = bar.getScreenBounds();
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    // A negative deltaY scrolls down, so the view position moves past 0.
    area.mouseWheelMove (tolvane::test::mouseEvent (area, area.getLocalBounds().getCentre().toFloat()), wheel);
    EXPECT_GT (area.getViewPositionY(), 0);

    // A position past the end is clamped to the content height minus the view height. The bar's
    // screen bounds stay unchanged, which shows that the bar is not part of the scrolled content.
    area.setViewPosition (0, area.getViewedComponent()->getHeight());
    EXPECT_EQ (area.getViewPositionY(), area.getViewedComponent()->getHeight() - area.getViewHeight());
    EXPECT_EQ (bar.getScreenBounds(), barBefore);

    click (view.getCloseButton(), view.getCloseButton().getLocalBounds().getCentre().toFloat());
    // Exactly one call shows that the close button fires the callback once per click.
    EXPECT_EQ (closed, 1);
}
