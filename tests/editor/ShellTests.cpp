/*
 * Tests for the editor shell. The mouse bridge is driven with synthetic clicks and its calls are
 * recorded. A PluginView is built with injected factories so the header's buttons can be checked
 * against what those factories receive. The editor is torn down while a component listener watches
 * the output tap. A temporary folder mimics the installed bundles so the manual lookup can be
 * traced for each of them.
 */
#include "EditorTestSupport.h"

#include "bridge/ObservableState.h"
#include "bridge/PluginProcessorWrapper.h"
#include "editor/shell/UserManual.h"
#include "support/RunningProcessor.h"
#include "core/Version.h"

#include <atomic>
#include <thread>

using namespace brellis;
using tolvane::test::click;
using tolvane::test::mouseEvent;
using tolvane::test::OpenEditor;
using tolvane::test::pumpMessages;

// The bridge turns JUCE mouse events into listener calls, and the order of those calls is checked
// for each case.
TEST (Shell, MouseBridgeReportsCommandClicksClicksAndDoubleClicksByTheirRules)
{
    std::vector<std::string> calls;
    MouseEventListener listener;
    // Each callback pushes its name, so the vector records the exact order of the calls.
    auto record = [&calls] (const char* name) { return [&calls, name] (const MouseEvent&) { calls.push_back (name); }; };
    listener.onMouseDown = record ("down");
    listener.onMouseDragged = record ("dragged");
    listener.onDoubleClick = record ("double");
    listener.onMouseUp = record ("up");
    listener.onCommandClick = record ("command");
    listener.onClick = record ("click");

    MouseEventBridgingView bridge (listener);
    bridge.setSize (100, 50);

    click (bridge, { 10.0f, 10.0f }, 1, juce::ModifierKeys::commandModifier);
    // A Command-click gives down, dragged and command, with neither click nor up.
    EXPECT_EQ (calls, (std::vector<std::string> { "down", "dragged", "command" }));

    calls.clear();
    click (bridge, { 10.0f, 10.0f }, 1);
    click (bridge, { 10.0f, 10.0f }, 2);
    // A plain click ends with click then up. A double click gives double instead of click.
    EXPECT_EQ (calls, (std::vector<std::string> { "down", "dragged", "click", "up", "down", "dragged", "double", "up" }));

    // Command with another modifier is no Command-click.
    calls.clear();
    click (bridge, { 10.0f, 10.0f }, 1, juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    // With Shift added the sequence ends with up, as a plain click's does.
    EXPECT_EQ (calls.back(), "up");

    // Locations: y grows upwards from the view's bottom edge.
    MouseEvent seen;
    MouseEventListener recordDown;
    recordDown.onMouseDown = [&seen] (const MouseEvent& e) { seen = e; };
    bridge.setListener (recordDown);
    bridge.mouseDown (mouseEvent (bridge, { 25.0f, 10.0f }));
    // The view is 100 × 50, so y = 10 from the top becomes 50 − 10 = 40. Normalised, that is 25 /
    // 100 = 0.25 and 40 / 50 = 0.8.
    EXPECT_EQ (seen.locationInView, juce::Point<float> (25.0f, 40.0f));
    EXPECT_EQ (seen.normalizedLocationInView, juce::Point<float> (0.25f, 0.8f));
    EXPECT_TRUE (seen.frameOfWindow.isEmpty());
}

TEST (Shell, HeaderOpensTheAboutModalTheSettingsPageAndTheDocumentation)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<PluginView> root; // registered with the editor host below, so it must outlive it
    OpenEditor open (processor);

    int documentationOpened = 0;
    std::shared_ptr<ObservableChannelList> pageList;
    Binding<bool> modalBinding;
    juce::String modalVersion;

    ViewFactories factories;
    factories.settingsPage = [&pageList] (std::shared_ptr<ObservableChannelList> list, Navigator& navigator, std::shared_ptr<ObservablePluginState>)
    {
        pageList = list;
        auto page = std::make_unique<juce::TextButton> ("close");
        page->onClick = [&navigator] { navigator.navigate (ModalPath::none, false); };
        return page;
    };
    // The binding and version are kept so the test can check the version and close the modal
    // through the binding.
    factories.aboutModal = [&] (Binding<bool> binding, juce::String version)
    {
        modalBinding = binding;
        modalVersion = version;
        return std::make_unique<juce::Component>();
    };

    // The last argument counts the documentation opens instead of launching a browser.
    root = std::make_unique<PluginView> (juce::Rectangle<int> (810, 460), std::make_shared<AudioPluginAudioProcessorWrapper> (&processor),
                                         std::make_shared<AudioPluginAudioProcessorEditorWrapper> (open.host->getDestructionBroadcaster()),
                                         std::make_shared<KivAudioWrapperFactory>(), factories, [&] { ++documentationOpened; });

    auto& content = root->getContentView();
    auto* header = content.getMainScreen().getHeader();
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (root->getNavigator().currentPath(), "/");
    EXPECT_FALSE (content.showsAboutModal().get());
    EXPECT_EQ (content.getModalsContainer().getPage(), nullptr);
    EXPECT_EQ (content.getAboutModalLayer().getModal(), nullptr);

    EXPECT_EQ (header->getDocumentationButton().getTooltip(), "Open the documentation in your browser");
    EXPECT_EQ (header->getSettingsButton().getTooltip(), "Settings");

    // The first click on the product name opens the about modal, with the version.
    auto& name = header->getLogo().getNameView();
    // Clicks reach the name through its first child, the mouse bridge.
    auto* nameBridge = name.getChildComponent (0);
    ASSERT_NE (nameBridge, nullptr);
    click (*nameBridge, { 5.0f, 20.0f });
    EXPECT_TRUE (content.showsAboutModal().get());
    ASSERT_NE (content.getAboutModalLayer().getModal(), nullptr);
    EXPECT_EQ (content.getAboutModalLayer().getModal()->getBounds(), content.getLocalBounds());
    EXPECT_EQ (modalVersion, brellis::versionString);
    // Clearing the binding the modal received removes the modal from its layer.
    modalBinding.set (false);
    EXPECT_EQ (content.getAboutModalLayer().getModal(), nullptr);

    header->getDocumentationButton().triggerClick();
    // The button's action is run by the message loop, so it is pumped before counting.
    pumpMessages (20);
    EXPECT_EQ (documentationOpened, 1);

    header->getSettingsButton().triggerClick();
    pumpMessages (20);
    EXPECT_EQ (root->getNavigator().currentPath(), "/settings");
    auto* page = dynamic_cast<juce::Button*> (content.getModalsContainer().getPage());
    ASSERT_NE (page, nullptr);
    ASSERT_NE (pageList, nullptr);
    // The list the page received has two entries, one per channel of this processor's default
    // layout.
    EXPECT_EQ (pageList->size(), 2);

    page->triggerClick();
    pumpMessages (20);
    EXPECT_EQ (root->getNavigator().currentPath(), "/none");
    EXPECT_EQ (content.getModalsContainer().getPage(), nullptr);
}

TEST (Shell, ClosingTheEditorReleasesTheOutputTapBeforeTheRootViewGoes)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);
    const auto model = open.view().getProcessorModel();
    EXPECT_TRUE (model->outputTapReader().isActive());

    // The root view takes its view tree down first thing when it goes: by then the output
    // tap must have been released.
    struct TreeWatcher : juce::ComponentListener
    {
        explicit TreeWatcher (PluginProcessorWrapper& m) : watched (m) {}

        void componentBeingDeleted (juce::Component&) override
        {
            called = true;
            // The tap is checked at the moment the content view is being deleted. A reader
            // released later than that would show as still active.
            outputReleased = ! watched.outputTapReader().isActive();
        }

        PluginProcessorWrapper& watched;
        bool called = false, outputReleased = false;
    } watcher (*model);

    open.view().getContentView().addComponentListener (&watcher);
    // Resetting the editor is what closes it here.
    open.editor.reset();

    EXPECT_TRUE (watcher.called);
    EXPECT_TRUE (watcher.outputReleased);
    EXPECT_TRUE (model->inputTapReader().isActive()); // only the output tap is released
}

TEST (Shell, TheUserManualIsFoundBesideTheBinaryInEachInstalledForm)
{
    // createTempFile only yields an unused path. createDirectory turns it into the root folder.
    const auto root = juce::File::createTempFile ("tolvane-manual");
    ASSERT_TRUE (root.createDirectory());

    // Creates manual/index.html inside the given folder and returns the file.
    auto page = [] (const juce::File& folder)
    {
        auto file = folder.getChildFile ("manual").getChildFile ("index.html");
        file.create();
        file.replaceWithText ("<html></html>");
        return file;
    };

    const auto vst3Binary = root.getChildFile ("Tolvane.vst3/Contents/x86_64-linux/Tolvane.so");
    const auto lv2Binary = root.getChildFile ("Tolvane.lv2/Tolvane.so");
    const auto appBinary = root.getChildFile ("local/bin/Tolvane");

    // Before any page exists, locate finds nothing.
    EXPECT_FALSE (UserManual::locate (vst3Binary).has_value());

    const auto vst3Page = page (root.getChildFile ("Tolvane.vst3/Contents/Resources"));
    const auto lv2Page = page (root.getChildFile ("Tolvane.lv2"));
    const auto appPage = page (root.getChildFile ("local/share/doc/tolvane"));

    // Each form has its own place: a VST3 binary under Contents/x86_64-linux finds
    // Contents/Resources/manual, an LV2 binary finds manual inside its bundle, and an app in
    // local/bin finds local/share/doc/tolvane/manual.
    EXPECT_EQ (UserManual::locate (vst3Binary), vst3Page);
    EXPECT_EQ (UserManual::locate (lv2Binary), lv2Page);
    EXPECT_EQ (UserManual::locate (appBinary), appPage);

    root.deleteRecursively();
}
