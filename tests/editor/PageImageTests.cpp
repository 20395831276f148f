// Images of the settings page and the about modal at the default and the smallest size.

#include "EditorTestSupport.h"

#include "editor/about/AboutViewContainer.h"
#include "editor/settings/SettingsViewContainer.h"
#include "editor/toolkit/Palette.h"
#include "support/RunningProcessor.h"

using namespace brellis;
using tolvane::test::OpenEditor;
using tolvane::test::near;
using tolvane::test::underLight;

namespace
{

/** Pixels of white text (antialiased) in the area of the image. */
int whitePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    return count;
}

const std::pair<int, int> sizes[] = { { 810, 460 }, { 660, 380 } };

} // namespace

TEST (PageImage, SettingsPageOverTheMainScreen)
{
    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + "x" + juce::String (height));
        tolvane::test::RunningProcessor running (juce::AudioChannelSet::create5point1());
        OpenEditor open (running.processor, width, height);
        open.view().getNavigator().navigate (ModalPath::settings, false);
        auto* page = dynamic_cast<SettingsViewContainer*> (open.view().getContentView().getModalsContainer().getPage());
        ASSERT_NE (page, nullptr);

        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds());
        const auto bounds = open.editor->getLocalBounds().toFloat();
        const auto card = page->getView().getCard().cardBounds().toNearestInt();
        EXPECT_EQ (card.getCentre(), open.editor->getLocalBounds().getCentre());

        // Beside the card: the main screen's background under the light, dimmed by the
        // backdrop laid over both.
        const auto beside = juce::Point<int> (4, height / 2);
        EXPECT_TRUE (near (image.getPixelAt (beside.x, beside.y),
                           underLight (tolvane::test::designColour::background, beside.toFloat(), bounds).overlaidWith (tolvane::test::designColour::backdrop)));

        // Inside the card, in its padding: the background colour, above the light.
        const auto inCard = card.getBottomLeft().translated (12, -12);
        EXPECT_TRUE (near (image.getPixelAt (inCard.x, inCard.y), tolvane::test::designColour::background));

        // The title, the close button's text and the LFE heading and line are drawn.
        auto area = [&] (juce::Component& c) { return open.editor->getLocalArea (&c, c.getLocalBounds()); };
        auto& view = page->getView();
        EXPECT_GT (whitePixels (image, area (*view.getNavBar().getCenter())), 40);
        EXPECT_GT (whitePixels (image, area (*page->getLFESection()).withHeight (40)), 40);

        // "ch 4" is checked: its tick box holds a white tick, the others none.
        auto& select = *page->getLFESelect();
        auto tickBox = [&] (int index) { return area (select.getToggle (index)).withWidth (20).reduced (2, 4); };
        EXPECT_GT (whitePixels (image, tickBox (3)), 10);
        EXPECT_LT (whitePixels (image, tickBox (0)), 3);

        // The divider under the section.
        const auto section = area (*page->getLFESection());
        const auto dividerPoint = juce::Point<int> (section.getCentreX(), section.getBottom());
        EXPECT_TRUE (near (image.getPixelAt (dividerPoint.x, dividerPoint.y), tolvane::test::designColour::darkGray));
    }
}

TEST (PageImage, AboutModalUnderTheLight)
{
    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + "x" + juce::String (height));
        AudioPluginAudioProcessor processor;
        OpenEditor open (processor, width, height);
        auto& content = open.view().getContentView();
        content.showsAboutModal().set (true);
        auto* modal = dynamic_cast<AboutViewContainer*> (content.getAboutModalLayer().getModal());
        ASSERT_NE (modal, nullptr);

        const auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds());
        const auto bounds = open.editor->getLocalBounds().toFloat();
        const auto card = modal->getView().getCard().cardBounds().toNearestInt();
        EXPECT_EQ (card.getCentre(), open.editor->getLocalBounds().getCentre());

        // The modal lies under the light overlay, beside the card and on it.
        const auto beside = juce::Point<int> (4, height / 2);
        EXPECT_TRUE (near (image.getPixelAt (beside.x, beside.y),
                           underLight (tolvane::test::designColour::background.overlaidWith (tolvane::test::designColour::backdrop), beside.toFloat(), bounds)));
        const auto inCard = card.getBottomRight().translated (-12, -12);
        EXPECT_TRUE (near (image.getPixelAt (inCard.x, inCard.y), underLight (tolvane::test::designColour::background, inCard.toFloat(), bounds)));

        // White lettering of the product name, the version and the entries.
        auto& product = modal->getProductView();
        EXPECT_GT (whitePixels (image, open.editor->getLocalArea (&product, product.nameBounds().toNearestInt())), 300);
        auto& version = product.getVersionView();
        EXPECT_GT (whitePixels (image, open.editor->getLocalArea (&version, version.getLocalBounds())), 15);

        for (auto* entry : modal->getView().getEntries())
            EXPECT_GT (whitePixels (image, open.editor->getLocalArea (entry, entry->getLocalBounds())), 15) << entry->getText();
    }
}
