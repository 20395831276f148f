/*
 * Drives the parameter controls with synthetic mouse, key and button events, and checks what
 * reaches the parameter. Most tests build a ParameterPanel on a RecordingParameter. Its log lists
 * begin, set (to four decimals), default and end in the order a host would see them, so each
 * expectation is an exact gesture sequence. Other tests open a full editor on the real processor
 * to check hit-testing, the method menu, the latency text, and updates coming from the host or
 * from another thread. pumpMessages and runMessageLoopUntil let asynchronous view updates land
 * before anything is checked.
 */
#include "EditorTestSupport.h"

#include "bridge/PluginProcessorWrapper.h"
#include "editor/controls/BoolParameterPanelView.h"
#include "editor/controls/ParameterPanel.h"
#include "editor/controls/RoundedCard.h"
#include "editor/main/ParameterPanels.h"
#include "editor/shell/ModalsContainer.h"
#include "editor/settings/SettingsViewContainer.h"
#include "editor/toolkit/Palette.h"

#include <thread>

using namespace brellis;
using tolvane::test::click;
using tolvane::test::mouseEvent;
using tolvane::test::pumpMessages;
using tolvane::test::RecordingParameter;

namespace
{

using Log = std::vector<std::string>;

/** A continuous panel on a recording parameter, laid out at its own size. */
struct FloatPanelFixture
{
    // Starts at 0.5 unless a value is given. The panel is 250 wide with no description, and it is
    // sized to its preferred size so that the band gets its laid-out width (250, checked in the
    // first test).
    explicit FloatPanelFixture (float initial = 0.5f)
        : parameter (std::make_shared<RecordingParameter> ("Amount", initial)),
          panel (parameter, {}, 250.0f, std::nullopt)
    {
        const auto size = panel.preferredSize();
        panel.setSize ((int) size.x, (int) size.y);
        // Null if the panel did not make a continuous view; the tests assert on this before using
        // it.
        view = dynamic_cast<FloatParameterPanel*> (panel.getView());
    }

    FloatParameterPanelView& v() { return view->getView(); }
    SliderBase& slider() { return v().getSlider(); }
    MouseEventBridgingView& band() { return slider().getBackgroundBridge(); }
    float bandWidth() { return (float) band().getWidth(); }
    // A point at the given fraction of the band's width, centred vertically; 0.25 gives x = 62.5
    // on the 250-wide band.
    juce::Point<float> bandPoint (float fraction) { return { fraction * bandWidth(), band().getHeight() * 0.5f }; }

    std::shared_ptr<RecordingParameter> parameter;
    ParameterPanel panel;
    FloatParameterPanel* view = nullptr;
};

} // namespace

TEST (ParameterControls, SliderPressWritesOnceGrabbingTheHandleDoesNotJumpAndTheFullTrackIsExactlyOne)
{
    FloatPanelFixture f;
    ASSERT_NE (f.view, nullptr);
    EXPECT_FLOAT_EQ (f.bandWidth(), 250.0f);

    // Press at a quarter of the band: the value is a quarter at once; a release without a
    // move only ends the gesture.
    click (f.band(), f.bandPoint (0.25f));
    // click presses and releases with no move in between, so the log holds one write inside a
    // single begin/end pair.
    EXPECT_EQ (f.parameter->log, (Log { "begin", "set 0.2500", "end" }));

    // Grab the handle 6 points right of its centre: nothing is written; a drag of the
    // whole track length adds exactly 1.0, and values beyond the range are written as they are.
    pumpMessages (150);
    // Cleared so that the handle checks see only their own entries.
    f.parameter->log.clear();
    auto& handle = f.slider().getHandleBridge();
    // Grabbing 6 points off centre checks that the press keeps its offset from the handle, instead
    // of snapping the value to the mouse.
    const auto grab = juce::Point<float> (handle.getWidth() * 0.5f + 6.0f, handle.getHeight() * 0.5f);
    handle.mouseDown (mouseEvent (handle, grab));
    EXPECT_EQ (f.parameter->log, (Log { "begin" }));
    // The value at the press is the base to which drag distances are added.
    EXPECT_FLOAT_EQ (f.slider().getValueOnPressStart(), 0.25f);

    // A 250-point drag on the 250-wide band adds 1.0, so 0.25 + 1.0 = 1.25 is written without
    // clamping.
    handle.mouseDrag (mouseEvent (handle, grab + juce::Point<float> (f.bandWidth(), 0.0f)));
    // Half the width from the grab point gives 0.25 + 0.5 = 0.75; the 40-point vertical offset
    // changes nothing.
    handle.mouseDrag (mouseEvent (handle, grab + juce::Point<float> (f.bandWidth() * 0.5f, 40.0f))); // vertical motion is ignored
    handle.mouseUp (mouseEvent (handle, grab, 1, {}, true));
    EXPECT_EQ (f.parameter->log, (Log { "begin", "set 1.2500", "set 0.7500", "end" }));
}

TEST (ParameterControls, VerticalSlidersGrowUpwards)
{
    float value = 0.5f;
    // A left-pointing triangle slider runs vertically. Its getter and setter read and write the
    // local float, so the value can be checked directly.
    TriangleSlider slider ({ [&value] { return value; }, [&value] (float v) { value = v; } }, TriangleDirection::left);
    juce::Component window;
    window.setSize (100, 300);
    window.addAndMakeVisible (slider);
    // The track is 20 wide and 200 high, so the band is 200 high.
    slider.setTrackBounds ({ 40, 50, 20, 200 });

    auto& band = slider.getBackgroundBridge();
    EXPECT_EQ (band.getHeight(), 200);
    // y = 150 of 200 measured from the top is 50 from the bottom, so the value is 50 / 200 = 0.25.
    click (band, { 10.0f, 150.0f }); // a quarter from the bottom
    EXPECT_FLOAT_EQ (value, 0.25f);

    band.mouseDown (mouseEvent (band, { 10.0f, 150.0f }));
    // Moving from y = 150 to y = -50 is 200 points up, the full height, so the value becomes 0.25
    // + 1.0 = 1.25.
    band.mouseDrag (mouseEvent (band, { 10.0f, -50.0f })); // the full height upwards
    EXPECT_FLOAT_EQ (value, 1.25f);
}

TEST (ParameterControls, GestureSequencesAHostSees)
{
    {
        SCOPED_TRACE ("press, drag, release");
        FloatPanelFixture f;
        auto& band = f.band();
        band.mouseDown (mouseEvent (band, f.bandPoint (0.25f)));
        band.mouseDrag (mouseEvent (band, f.bandPoint (0.5f)));
        // A drag to the same point writes nothing, so each move produces one set.
        band.mouseDrag (mouseEvent (band, f.bandPoint (0.5f))); // no move: no write
        band.mouseUp (mouseEvent (band, f.bandPoint (0.5f), 1, {}, true));
        EXPECT_EQ (f.parameter->log, (Log { "begin", "set 0.2500", "set 0.5000", "end" }));
    }
    {
        SCOPED_TRACE ("double click");
        FloatPanelFixture f;
        click (f.band(), f.bandPoint (0.25f), 1);
        pumpMessages (10);
        // The second press writes 0.25 again. The double click then resets to the default before
        // the gesture ends.
        click (f.band(), f.bandPoint (0.25f), 2);
        EXPECT_EQ (f.parameter->log, (Log { "begin", "set 0.2500", "end", "begin", "set 0.2500", "default", "end" }));
    }
    {
        SCOPED_TRACE ("Command-click: an ordinary click whose release ends the gesture");
        FloatPanelFixture f;
        // On the band, Command-click behaves as a plain click.
        click (f.band(), f.bandPoint (0.25f), 1, juce::ModifierKeys::commandModifier);
        EXPECT_EQ (f.parameter->log, (Log { "begin", "set 0.2500", "end" }));

        f.parameter->log.clear();
        auto& handle = f.slider().getHandleBridge();
        // On the handle, Command-click opens and closes a gesture but writes no value.
        click (handle, handle.getLocalBounds().getCentre().toFloat(), 1, juce::ModifierKeys::commandModifier);
        EXPECT_EQ (f.parameter->log, (Log { "begin", "end" }));
    }
    {
        SCOPED_TRACE ("typed value");
        FloatPanelFixture f;
        f.v().setTextEditMode (true);
        f.v().getTextField().setText ("42");
        // The field's number is a hundred times the normalised value, so "42" becomes 0.42. It is
        // written as a single set with no begin or end around it.
        f.v().getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (10);
        EXPECT_FALSE (f.v().isTextEditMode());
        EXPECT_EQ (f.parameter->log, (Log { "set 0.4200" }));
    }
    {
        SCOPED_TRACE ("toggle");
        // A RecordingParameter whose panel comes out as a switch: it starts OFF with the bordered
        // style.
        auto parameter = std::make_shared<RecordingParameter> ("Solo", 0.0f, 0.0f, juce::StringArray(), true);
        ParameterPanel panel (parameter);
        auto* view = dynamic_cast<BoolParameterPanelView*> (panel.getView());
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getButton().getButtonText(), "OFF");
        EXPECT_TRUE (std::holds_alternative<BorderedCapsuleButtonStyle> (view->getButton().getStyle()));

        // One click writes 1.0 inside a begin/end pair. After the message queue runs, the text
        // reads ON and the style is the glowing one.
        view->getButton().triggerClick();
        pumpMessages (50);
        EXPECT_EQ (parameter->log, (Log { "begin", "set 1.0000", "end" }));
        EXPECT_EQ (view->getButton().getButtonText(), "ON");
        EXPECT_TRUE (std::holds_alternative<GlowingCapsuleButtonStyle> (view->getButton().getStyle()));
    }
}

TEST (ParameterControls, CapsuleButtonsTakeTheMouseOnlyInsideTheDrawnCapsule)
{
    // The buttons reach beyond their capsules for the glow; a click there must go to what
    // lies beneath. Checked as the editor finds the component under the mouse.
    AudioPluginAudioProcessor processor;
    tolvane::test::OpenEditor open (processor);
    open.editor->setVisible (true); // as in a host's window: only visible components are found under the mouse

    const auto check = [&open] (CapsuleButton& button, const char* name)
    {
        SCOPED_TRACE (name);
        auto& editor = *open.editor;
        // The drawn capsule is the button's bounds less CapsuleButton::margin; the area outside it
        // holds only the glow.
        const auto capsule = button.getLocalBounds().reduced (CapsuleButton::margin).toFloat();
        // Maps the point into editor coordinates and asks the editor which component lies there,
        // the same lookup a mouse event goes through.
        const auto at = [&] (juce::Point<float> p) { return editor.getComponentAt (editor.getLocalPoint (&button, p).roundToInt()); };
        // A child of the button also counts as a hit on the button.
        const auto isButton = [&] (juce::Component* c) { return c == &button || button.isParentOf (c); };

        EXPECT_TRUE (isButton (at (capsule.getCentre())));
        // A point just inside the straight top edge, next to where the rounded end begins.
        EXPECT_TRUE (isButton (at ({ capsule.getX() + capsule.getHeight() * 0.5f, capsule.getY() + 2.0f })));

        for (const auto outside : { juce::Point<float> (capsule.getCentreX(), capsule.getY() - 4.0f),
                                    juce::Point<float> (capsule.getCentreX(), capsule.getBottom() + 4.0f),
                                    juce::Point<float> (capsule.getX() - 4.0f, capsule.getCentreY()),
                                    juce::Point<float> (capsule.getRight() + 4.0f, capsule.getCentreY()),
                                    capsule.getTopLeft() + juce::Point<float> (2.0f, 2.0f) }) // beside the rounded end
            EXPECT_FALSE (isButton (at (outside))) << outside.toString();
    };

    auto* solo = dynamic_cast<BoolParameterPanelView*> (open.mainScreen().getParameterPanels().getLowBandSoloPanel().getView());
    ASSERT_NE (solo, nullptr);
    // Checked both OFF and ON, because the click changes the button's style.
    check (solo->getButton(), "Low Band Solo, OFF");
    solo->getButton().triggerClick();
    pumpMessages (50);
    ASSERT_EQ (solo->getButton().getButtonText(), "ON");
    check (solo->getButton(), "Low Band Solo, ON");

    open.view().getNavigator().navigate (ModalPath::settings, false);
    auto* settings = dynamic_cast<SettingsViewContainer*> (open.view().getContentView().getModalsContainer().getPage());
    ASSERT_NE (settings, nullptr);
    // The settings page's close button is held to the same rule.
    auto* close = dynamic_cast<CapsuleButton*> (&settings->getView().getCloseButton());
    ASSERT_NE (close, nullptr);
    check (*close, "close");
}

TEST (ParameterControls, TextEntryEndsOnReturnAloneAndIsLeftByBackgroundSliderOrEscape)
{
    FloatPanelFixture f (0.75f);
    auto& view = f.v();
    auto& field = view.getTextField();

    // Clicking the value text opens a field holding it.
    click (view.getValueText(), { 2.0f, 2.0f });
    ASSERT_TRUE (view.isTextEditMode());
    EXPECT_TRUE (field.isVisible());
    EXPECT_FALSE (view.getValueText().isVisible());
    // The field opens holding the shown value, so 0.75 appears as "75.0".
    EXPECT_EQ (field.getText(), "75.0");

    // Each way out reopens the field, types 12 and then leaves. The typed value must not be
    // written, and the shown text must go back to "75.0".
    auto leaveBy = [&] (const char* how, std::function<void()> action)
    {
        SCOPED_TRACE (how);
        view.setTextEditMode (true);
        field.setText ("12");
        pumpMessages (10);
        action();
        EXPECT_FALSE (view.isTextEditMode());
        EXPECT_TRUE (view.getValueText().isVisible());
        EXPECT_EQ (view.getTmpValue(), "75.0");
        EXPECT_TRUE (std::find (f.parameter->log.begin(), f.parameter->log.end(), "set 0.1200") == f.parameter->log.end());
    };

    leaveBy ("background", [&] { click (view.getBackground(), { 1.0f, 1.0f }); });
    leaveBy ("name", [&] { click (view.getLayout().getNameView(), { 1.0f, 1.0f }); });
    leaveBy ("escape", [&] { field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); pumpMessages (10); });
    // Leaving by the background, the name or escape writes nothing at all.
    EXPECT_TRUE (f.parameter->log.empty());

    // A press on the band leaves the field and starts an ordinary slider gesture. It writes 0.5,
    // not the typed 0.12.
    leaveBy ("slider press", [&] { f.band().mouseDown (mouseEvent (f.band(), f.bandPoint (0.5f))); });
    f.band().mouseUp (mouseEvent (f.band(), f.bandPoint (0.5f)));
    EXPECT_EQ (f.parameter->log, (Log { "begin", "set 0.5000", "end" }));
}

TEST (ParameterControls, AParameterWithManyValueTextsGetsAMenuThatSetsTheChosenIndex)
{
    AudioPluginAudioProcessor processor;
    PluginProcessorWrapper model (std::make_shared<AudioPluginAudioProcessorWrapper> (&processor));
    auto method = model.parameters().method();
    // The method parameter has 25 value texts, and with that many the panel is built as a menu
    // (kind choice).
    ASSERT_EQ (method->allValueStrings().size(), 25);

    ParameterPanel panel (method);
    EXPECT_EQ (panel.getKind(), ParameterPanel::Kind::choice);
    auto* view = dynamic_cast<ChoiceParameterPanelView*> (panel.getView());
    ASSERT_NE (view, nullptr);
    // Index 0 shows "Summing".
    EXPECT_EQ (view->getMenuButton().getButtonText(), "Summing");

    int gestures = 0;
    // Counts gesture changes on the processor's own parameter, to check that the menu wraps its
    // write in a gesture.
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        explicit Listener (int& g) : gestures (g) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int& gestures;
    } listener (gestures);

    auto* raw = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[Parameters::methodIndex]);
    ASSERT_NE (raw, nullptr);
    raw->addListener (&listener);

    // Choosing by text sets index 1, with exactly one begin and one end.
    view->choose ("Linear Phase");
    EXPECT_EQ (raw->getIndex(), 1);
    EXPECT_EQ (gestures, 2); // begin and end
    raw->removeListener (&listener);

    // The host changes it back: the menu follows.
    raw->setValueNotifyingHost (0.0f);
    // The host writes index 0 as normalised 0. The menu text then catches up through the message
    // loop.
    tolvane::test::runMessageLoopUntil ([&] { return view->getMenuButton().getButtonText() == "Summing"; });
}

TEST (ParameterControls, TheMethodMenuOffersTheTwoMethodsAndShowsTheLatency)
{
    AudioPluginAudioProcessor processor;
    tolvane::test::OpenEditor open (processor);
    auto& panel = open.mainScreen().getParameterPanels().getMethodPanel();
    auto& view = panel.getView();
    auto* raw = dynamic_cast<juce::AudioParameterChoice*> (processor.getParameters()[Parameters::methodIndex]);
    ASSERT_NE (raw, nullptr);

    // On the main screen, the method panel offers only these two values.
    EXPECT_EQ (view.getProps().values, juce::StringArray ({ "Summing", "Linear Phase" }));
    EXPECT_EQ (view.getMenuButton().getButtonText(), "Summing");
    EXPECT_EQ (panel.getLatencyView().getText(), "No latency");

    view.choose ("Linear Phase");
    EXPECT_EQ (raw->getIndex(), 1);
    // The latency text changes with the method asynchronously, so the test waits for it.
    tolvane::test::runMessageLoopUntil ([&] { return panel.getLatencyView().getText() == "80 ms latency"; });
    EXPECT_EQ (view.getMenuButton().getButtonText(), "Linear Phase");

    // The menu sits under the solo switch, inside the solo panel: the card keeps its height.
    auto& panels = open.mainScreen().getParameterPanels();
    auto& solo = panels.getLowBandSoloPanel();
    auto& menu = view.getMenuButton();
    const auto menuArea = panels.getLocalArea (&menu, menu.getLocalBounds());
    // Treats the top 40 points of the solo view as the switch row; the menu must start at least 36
    // points below the row's top.
    const auto soloSwitch = panels.getLocalArea (solo.getView(), solo.getView()->getLocalBounds().removeFromTop (40));
    EXPECT_TRUE (solo.getBounds().contains (menuArea)) << solo.getBounds().toString() << " " << menuArea.toString();
    EXPECT_GE (menuArea.getY(), soloSwitch.getY() + 36) << soloSwitch.toString() << " " << menuArea.toString();
    // The panels' preferred height runs from the first child's top to the solo panel's bottom, so
    // placing the menu inside the solo panel adds no height.
    EXPECT_FLOAT_EQ (panels.preferredSize().y, static_cast<float> (solo.getBottom() - panels.getChildComponent (0)->getY()));
    // The latency view is at least as wide as its ideal width rounded up, so its text is not cut
    // off.
    EXPECT_GE (static_cast<float> (panel.getLatencyView().getWidth()), std::ceil (panel.getLatencyView().getIdealWidth()));

    raw->setValueNotifyingHost (0.0f);
    tolvane::test::runMessageLoopUntil ([&] { return panel.getLatencyView().getText() == "No latency"; });
}

TEST (ParameterControls, HostAndAutomationChangesMoveTheBarTheTextAndTheSwitch)
{
    AudioPluginAudioProcessor processor;
    tolvane::test::OpenEditor open (processor);
    auto& panels = open.mainScreen().getParameterPanels();
    auto& frequency = dynamic_cast<FloatParameterPanel*> (panels.getFrequencyPanel().getView())->getView();
    auto* solo = dynamic_cast<BoolParameterPanelView*> (panels.getLowBandSoloPanel().getView());
    ASSERT_NE (solo, nullptr);

    // A fresh panel: "Frequency", "100.0" and "Hz", the bar at about 0.5491.
    EXPECT_EQ (frequency.getValueText().getText(), "100.0");
    EXPECT_EQ (frequency.getLayout().getUnitView().getText(), "Hz");
    EXPECT_NEAR (frequency.getValueBar().getShownValue(), 0.5491f, 1.0e-3f);

    auto* frequencyParameter = processor.getParameters()[Parameters::frequencyIndex];
    auto* soloParameter = processor.getParameters()[Parameters::lowBandSoloIndex];

    // Automation arrives on another thread.
    std::thread ([&]
    {
        // getValueForText turns "1000" into the parameter's normalised value before it is written.
        frequencyParameter->setValueNotifyingHost (frequencyParameter->getValueForText ("1000"));
        soloParameter->setValueNotifyingHost (1.0f);
    }).join();

    // Writes made off the message thread reach the views only through the message loop, so the
    // test waits until both texts change.
    tolvane::test::runMessageLoopUntil ([&]
    {
        return frequency.getValueText().getText() == "1000.0" && solo->getButton().getButtonText() == "ON";
    });

    // The bar and the handle ease to the new value, then stop.
    tolvane::test::runMessageLoopUntil ([&]
    {
        // The bar and the handle animate toward the new value. The test waits until both stop; at
        // 1000 Hz each ends at exactly 1.0.
        return ! frequency.getValueBar().isMoving() && ! frequency.getSlider().getHandlePosition().isMoving();
    });
    EXPECT_FLOAT_EQ (frequency.getValueBar().getShownValue(), 1.0f);
    EXPECT_FLOAT_EQ (frequency.getSlider().getHandlePosition().get(), 1.0f);
}

TEST (ParameterControls, RoundedCardCentresItsContentOverABackdropThatTakesTheClicks)
{
    auto content = std::make_unique<juce::Component>();
    auto* inner = content.get();
    // A 500 x 300 card wrapped around a plain component whose bounds can be read back.
    RoundedCard card (500.0f, 300.0f, std::move (content));
    card.setVisible (true);

    card.setSize (810, 460);
    // Centred in the window: (810 - 500) / 2 = 155 and (460 - 300) / 2 = 80.
    EXPECT_EQ (card.cardBounds(), juce::Rectangle<float> (155.0f, 80.0f, 500.0f, 300.0f));
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (155, 80, 500, 300));
    // (5, 5) lies outside the card, yet the card itself is found there.
    EXPECT_EQ (card.getComponentAt (5, 5), &card); // the backdrop, not what lies under it

    card.setSize (400, 200);
    // When the window is smaller than the card, the content fills the whole window.
    EXPECT_EQ (inner->getBounds(), card.getLocalBounds());

    const auto image = card.createComponentSnapshot (card.getLocalBounds());
    // The pixel at the centre, (200, 100), has the background colour.
    EXPECT_EQ (image.getPixelAt (200, 100), tolvane::test::designColour::background);
}
