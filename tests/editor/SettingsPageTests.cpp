// The settings page on the real processor: the LFE toggles follow the channel list and
// its rule, write through to the plug-in state and renew the signal path.

#include "EditorTestSupport.h"

#include "editor/settings/SettingsViewContainer.h"
#include "editor/settings/Title.h"
#include "editor/toolkit/EditorTooltipWindow.h"
#include "editor/toolkit/TolvaneLookAndFeel.h"
#include "support/RunningProcessor.h"

using namespace brellis;
using tolvane::test::click;
using tolvane::test::OpenEditor;
using tolvane::test::pumpMessages;
using tolvane::test::RunningProcessor;
using Set = juce::AudioChannelSet;

namespace
{

/** A running processor with its editor open on the settings page, opened from the gear. */
struct SettingsPage
{
    // The members are built in the order they are declared, so the running processor already
    // exists when the open editor is built from its processor.
    explicit SettingsPage (std::optional<Set> set = std::nullopt, int width = 810, int height = 460)
        : running (set), open (running.processor, width, height)
    {
        // The processor is settled before the gear is clicked, so the page opens on the running
        // processor's current channel list.
        running.settle();
        openFromHeader();
    }

    // Opens the page the way a user would, by clicking the header's settings button at (5, 5).
    // With no header it navigates straight to the settings path. The flags test calls this again
    // to reopen the page after closing it.
    void openFromHeader()
    {
        auto* header = open.mainScreen().getHeader();
        if (header != nullptr)
            click (header->getSettingsButton(), { 5.0f, 5.0f });
        else
            open.view().getNavigator().navigate (ModalPath::settings, false);
    }

    // Returns null when no page is open or when the open page is not the settings container, so
    // tests use a null result to mean the page is closed.
    SettingsViewContainer* page() const
    {
        return dynamic_cast<SettingsViewContainer*> (open.view().getContentView().getModalsContainer().getPage());
    }

    // Looks the page up again on each call, so after a rebuild it reaches the new selector rather
    // than one from before the rebuild.
    LFESelect& select() const
    {
        auto* p = page();
        EXPECT_NE (p, nullptr);
        auto* s = p->getLFESelect();
        EXPECT_NE (s, nullptr);
        return *s;
    }

    // Index 0 is channel 1. The result is compared with the vectors that bools() builds.
    std::vector<bool> checked() const
    {
        std::vector<bool> result;
        for (int i = 0; i < select().getNumToggles(); ++i)
            result.push_back (select().getToggle (i).getToggleState());
        return result;
    }

    // The enabled states show the rule from the tooltip: at least two channels must stay non-LFE.
    std::vector<bool> enabled() const
    {
        std::vector<bool> result;
        for (int i = 0; i < select().getNumToggles(); ++i)
            result.push_back (select().getToggle (i).isEnabled());
        return result;
    }

    /** A user's click on the toggle of the 1-based channel. */
    void clickChannel (int channel)
    {
        // Channels are counted from 1 and toggles from 0, so channel 3 is toggle 2. The click
        // lands on the toggle's centre.
        auto& toggle = select().getToggle (channel - 1);
        click (toggle, toggle.getLocalBounds().getCentre().toFloat());
    }

    /** The flags as the plug-in state holds them. */
    std::vector<bool> flags() { return running.flags(); }

    // This must stay declared before open, because open's constructor takes running.processor.
    RunningProcessor running;
    OpenEditor open;
};

// Turns 0/1 literals into a vector<bool> that can be compared directly with checked(), enabled()
// and flags(). Any nonzero value counts as true.
std::vector<bool> bools (std::initializer_list<int> values)
{
    std::vector<bool> result;
    for (auto v : values)
        result.push_back (v != 0);
    return result;
}

} // namespace

// With the default stereo bus the page has no LFE section. A click on the backdrop keeps the page
// open, and only the close button leaves /settings.
TEST (SettingsPage, AStereoBusShowsTheFrameWithoutLFESectionAndOnlyCloseCloses)
{
    SettingsPage settings;
    auto& navigator = settings.open.view().getNavigator();
    EXPECT_EQ (navigator.currentPath(), "/settings");

    auto* page = settings.page();
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getBounds(), settings.open.view().getContentView().getLocalBounds());
    EXPECT_EQ (page->getLFESection(), nullptr);

    auto& view = page->getView();
    auto* title = dynamic_cast<Title*> (view.getNavBar().getCenter());
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Settings");
    EXPECT_EQ (view.getCloseButton().getButtonText(), "close");
    EXPECT_EQ (view.getCloseButton().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The card is 500 × 300, centred; the close button sits at its trailing edge.
    const auto card = view.getCard().cardBounds();
    // Centred in the 810 × 460 editor: (810 − 500) / 2 = 155 and (460 − 300) / 2 = 80.
    EXPECT_EQ (card, juce::Rectangle<float> (155.0f, 80.0f, 500.0f, 300.0f));
    const auto closeArea = page->getLocalArea (&view.getCloseButton(), view.getCloseButton().getLocalBounds()).toFloat();
    // More than 150 right of the card's centre puts the button in the last 100 of the card's 250
    // half width. Less than 60 below the card's top puts it near the top edge.
    EXPECT_GT (closeArea.getCentreX(), card.getCentreX() + 150.0f);
    EXPECT_LT (closeArea.getCentreY(), card.getY() + 60.0f);

    // A click on the backdrop does not close the page.
    click (view.getCard(), { 10.0f, 10.0f });
    // The queue is drained, so a close posted asynchronously would have taken effect before the
    // path is checked.
    pumpMessages (20);
    EXPECT_EQ (navigator.currentPath(), "/settings");
    EXPECT_NE (settings.page(), nullptr);

    click (view.getCloseButton(), view.getCloseButton().getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (navigator.currentPath(), "/none");
    // After closing, the last history entry is the settings path that was just left.
    EXPECT_EQ (navigator.history()[navigator.history().size() - 1], "/settings");
    EXPECT_EQ (settings.page(), nullptr);
}

TEST (SettingsPage, TogglesShowTheFlagsAndAreEnabledByTheRule)
{
    {
        SCOPED_TRACE ("5.1 as the host set it");
        SettingsPage settings (Set::create5point1());
        ASSERT_EQ (settings.select().getNumToggles(), 6);

        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (settings.select().getToggle (i).getButtonText(), "ch " + juce::String (i + 1));
            EXPECT_EQ (settings.select().getToggle (i).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        }

        // JUCE orders 5.1 as L, R, C, LFE, Ls, Rs, so channel 4 starts checked. With five channels
        // left non-LFE, every toggle can still change.
        EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0, 1, 0, 0 }));
        EXPECT_EQ (settings.enabled(), bools ({ 1, 1, 1, 1, 1, 1 }));

        // Toggles sit left to right in channel order.
        for (int i = 1; i < 6; ++i)
            EXPECT_GT (settings.select().getToggle (i).getX(), settings.select().getToggle (i - 1).getRight());
    }

    {
        SCOPED_TRACE ("three channels");
        SettingsPage settings (Set::createLCR());
        EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0 }));
        EXPECT_EQ (settings.enabled(), bools ({ 1, 1, 1 }));

        // Checking channel 1 leaves two non-LFE channels. Checking either of the others would
        // leave only one, so channels 2 and 3 are disabled, and channel 1 stays enabled so it can
        // be unchecked.
        settings.clickChannel (1);
        EXPECT_EQ (settings.checked(), bools ({ 1, 0, 0 }));
        EXPECT_EQ (settings.enabled(), bools ({ 1, 0, 0 }));
        EXPECT_EQ (settings.flags(), bools ({ 1, 0, 0 }));

        // A disabled toggle ignores clicks.
        settings.clickChannel (2);
        // Channel 2 is disabled, so the click leaves the flags as they were.
        EXPECT_EQ (settings.flags(), bools ({ 1, 0, 0 }));

        // The list's change message rebuilds the page to the same picture.
        pumpMessages (50);
        // The rebuild keeps the same checked and enabled states.
        EXPECT_EQ (settings.checked(), bools ({ 1, 0, 0 }));
        EXPECT_EQ (settings.enabled(), bools ({ 1, 0, 0 }));

        // Unchecking channel 1 brings back three non-LFE channels, so every toggle is enabled
        // again.
        settings.clickChannel (1);
        EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0 }));
        EXPECT_EQ (settings.enabled(), bools ({ 1, 1, 1 }));
    }

    {
        SCOPED_TRACE ("7.1 with ch 4 as LFE");
        SettingsPage settings (Set::create7point1());
        // In 7.1 the LFE is again the fourth channel.
        EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0, 1, 0, 0, 0, 0 }));

        // Eight toggles do not fit one row of the card: two rows of four, in order.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (settings.select().getToggle (i).getY(), settings.select().getToggle (i < 4 ? 0 : 4).getY()) << i;
        // The second row starts below the bottom of the first, so the rows do not overlap.
        EXPECT_GT (settings.select().getToggle (4).getY(), settings.select().getToggle (0).getBottom());

        for (int channel : { 1, 2, 3, 5 })
        {
            settings.clickChannel (channel);
            // With channel 4, each click adds one more checked channel: after 1, 2, 3 and 5 there
            // are five LFE channels and three non-LFE, so any toggle can still change.
            EXPECT_EQ (settings.enabled(), bools ({ 1, 1, 1, 1, 1, 1, 1, 1 })) << channel;
        }

        settings.clickChannel (6);
        // Checking channel 6 leaves only channels 7 and 8 non-LFE. Checking either would leave
        // one.
        EXPECT_EQ (settings.checked(), bools ({ 1, 1, 1, 1, 1, 1, 0, 0 }));
        // So 7 and 8 are disabled while the six checked toggles stay enabled.
        EXPECT_EQ (settings.enabled(), bools ({ 1, 1, 1, 1, 1, 1, 0, 0 }));
        EXPECT_EQ (settings.flags(), settings.checked());
    }
}

// Every spot over the LFE section resolves to one shared tooltip, and the look and feel lays that
// tooltip out as two lines.
TEST (SettingsPage, TheTwoLineTooltipCoversTheWholeSection)
{
    SettingsPage settings (Set::create5point1());
    auto* section = settings.page()->getLFESection();
    ASSERT_NE (section, nullptr);

    const auto tip = juce::String ("Select the LFE channels to be bypassed.\n"
                                   "The audio processor requires two or more channels to remain as non-LFE.");

    // Wherever the mouse is over the section (text, gaps, toggles), the tip is the section's.
    const auto area = section->getLocalBounds();
    // The points are the two corners inset by 2, the centre, and two heights down the centre
    // column, so they hit text, gaps and toggles.
    for (auto p : { area.getTopLeft().translated (2, 2), area.getCentre(), area.getBottomRight().translated (-2, -2),
                    juce::Point<int> (area.getCentreX(), 10), juce::Point<int> (area.getCentreX(), 30) })
    {
        auto* under = section->getComponentAt (p);
        ASSERT_NE (under, nullptr) << p.toString();
        EXPECT_EQ (EditorTooltipWindow::findTooltip (*under), tip) << p.toString();
    }

    // A toggle reached directly, not by hit testing, also gives the section's tip.
    EXPECT_EQ (EditorTooltipWindow::findTooltip (settings.select().getToggle (2)), tip);

    // Shown as its two lines.
    TolvaneLookAndFeel lookAndFeel;
    // A parent of 2000 × 2000 leaves room for the tip to be laid out as its own lines.
    const auto shown = lookAndFeel.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 2000, 2000 }).toFloat();
    const auto lineHeight = juce::Font (TolvaneLookAndFeel::tooltipFontSize).getHeight();
    // A height between 1.5 and 2.5 line heights plus padding on both sides means exactly two
    // lines, one for each line of the text.
    EXPECT_GT (shown.getHeight(), 1.5f * lineHeight + 2.0f * TolvaneLookAndFeel::tooltipPadding);
    EXPECT_LT (shown.getHeight(), 2.5f * lineHeight + 2.0f * TolvaneLookAndFeel::tooltipPadding);
}

// The signal path is renewed once for each change that actually reaches the state. A toggle
// checked and then unchecked before the change message arrives leaves nothing to renew.
TEST (SettingsPage, EachToggleRenewsTheSignalPathOnceAndAToggleAndBackNotAtAll)
{
    SettingsPage settings (Set::create5point1());
    const auto before = settings.running.renewals();

    settings.clickChannel (1);
    settings.running.settle();
    EXPECT_EQ (settings.running.renewals(), before + 1);
    EXPECT_EQ (settings.flags(), bools ({ 1, 0, 0, 1, 0, 0 }));

    // Checked and unchecked before the change message arrives: nothing to renew.
    settings.clickChannel (2);
    settings.clickChannel (2);
    pumpMessages (50);
    settings.running.settle();
    // So the count stays one above the start.
    EXPECT_EQ (settings.running.renewals(), before + 1);
    EXPECT_EQ (settings.flags(), bools ({ 1, 0, 0, 1, 0, 0 }));

    // Channel 4 starts checked, so this click unchecks it, a real change, and the path is renewed
    // a second time.
    settings.clickChannel (4);
    settings.running.settle();
    EXPECT_EQ (settings.running.renewals(), before + 2);
}

TEST (SettingsPage, ShowsTheFlagsAsThePluginStateHoldsThem)
{
    SettingsPage settings (Set::create5point1());
    settings.clickChannel (1);
    // (20, 20) lies inside the close button's own bounds.
    click (settings.page()->getView().getCloseButton(), { 20.0f, 20.0f });
    ASSERT_EQ (settings.page(), nullptr);

    // Changed while the page was closed, then reopened.
    settings.running.setFlag (2, true);
    pumpMessages (50);
    settings.openFromHeader();
    ASSERT_NE (settings.page(), nullptr);
    EXPECT_EQ (settings.checked(), bools ({ 1, 0, 1, 1, 0, 0 }));

    // A restored session while the page is open.
    juce::MemoryBlock saved;
    // The saved state holds the flags {1, 0, 1, 1, 0, 0}.
    settings.running.processor.getStateInformation (saved);
    // Clicking channels 3 and 1 unchecks both, so only the LFE is left checked before the restore.
    settings.clickChannel (3);
    settings.clickChannel (1);
    EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0, 1, 0, 0 }));
    settings.running.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    // The restored flags reach the page through the message loop, so the loop runs until the
    // toggles show them.
    tolvane::test::runMessageLoopUntil ([&] { return settings.checked() == bools ({ 1, 0, 1, 1, 0, 0 }); });
    EXPECT_EQ (settings.flags(), bools ({ 1, 0, 1, 1, 0, 0 }));

    // A new layout while the page is open: its default flags show at once.
    auto& processor = settings.running.processor;
    // Changing the layout and preparing again gives the 7.1 default of channel 4 alone.
    ASSERT_TRUE (processor.setBusesLayout (tolvane::test::busesLayout (Set::create7point1())));
    processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    settings.running.settle();
    pumpMessages (50);
    EXPECT_EQ (settings.checked(), bools ({ 0, 0, 0, 1, 0, 0, 0, 0 }));

    // Going back to stereo removes the LFE section from the open page.
    ASSERT_TRUE (processor.setBusesLayout (tolvane::test::busesLayout (Set::stereo())));
    processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    settings.running.settle();
    pumpMessages (50);
    EXPECT_EQ (settings.page()->getLFESection(), nullptr);
}

TEST (SettingsPage, FitsTheSmallestEditorWithTheWidestBus)
{
    for (const auto& [width, height] : { std::pair { 660, 380 }, std::pair { 810, 460 } })
    {
        SCOPED_TRACE (juce::String (width) + "x" + juce::String (height));
        // The 9.1.6 layout has 16 channels, the most this test builds, so it is tried at both the
        // small and the default editor size.
        SettingsPage settings (Set::create9point1point6(), width, height);
        auto* page = settings.page();
        ASSERT_NE (page, nullptr);
        ASSERT_EQ (settings.select().getNumToggles(), 16);

        const auto card = page->getView().getCard().cardBounds().toNearestInt();
        EXPECT_EQ (card.getWidth(), 500);
        EXPECT_EQ (card.getHeight(), 300);

        auto* section = page->getLFESection();
        ASSERT_NE (section, nullptr);
        // The section and every toggle must lie inside the card after the padding is taken off
        // each side.
        const auto inside = card.reduced ((int) SettingsView::padding);
        EXPECT_TRUE (inside.contains (page->getLocalArea (section, section->getLocalBounds()))) << page->getLocalArea (section, section->getLocalBounds()).toString();

        for (int i = 0; i < 16; ++i)
        {
            auto& toggle = settings.select().getToggle (i);
            EXPECT_TRUE (inside.contains (page->getLocalArea (&toggle, toggle.getLocalBounds()))) << i;
            // A toggle of zero size could still be contained but could not be clicked.
            EXPECT_EQ (toggle.getWidth() > 0 && toggle.getHeight() > 0, true);
        }

        // The toggles of the last channels still work.
        settings.clickChannel (16);
        EXPECT_TRUE (settings.flags()[15]);
    }
}
