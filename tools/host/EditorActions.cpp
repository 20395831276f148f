#include "EditorActions.h"

#include <iostream>
#include <stdexcept>

namespace
{
    constexpr int settleMs = 200;

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace

/** A plain top-level window holding the editor, following the editor's size as a host's
    window does. */
class EditorActions::Window : public juce::Component,
                              private juce::ComponentListener
{
public:
    explicit Window (juce::AudioPluginInstance& plugin)
    {
        if (! plugin.hasEditor())
            throw std::runtime_error ("the plug-in has no editor");

        editor.reset (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            throw std::runtime_error ("the plug-in made no editor");

        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
        setSize (editor->getWidth(), editor->getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        pump (settleMs);
    }

    ~Window() override
    {
        editor->removeComponentListener (this);
        editor.reset();
        removeFromDesktop();
    }

    juce::AudioProcessorEditor& getEditor() { return *editor; }

    void resizeAsHost (int width, int height)
    {
        // A host sets the editor to the size its user dragged the window to; the editor
        // keeps to its limits.
        editor->setSize (width, height);
        pump (settleMs);
    }

    /** Moves the real pointer to the point of the window and clicks the left button. */
    void clickAt (int x, int y)
    {
        const auto* peer = getPeer();

        if (peer == nullptr)
            throw std::runtime_error ("the editor's window is not on screen");

        const auto windowId = juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
        juce::ChildProcess xdotool;

        if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", "--window", windowId, juce::String (x), juce::String (y),
                                                 "click", "1" }))
            throw std::runtime_error ("--editor-click needs xdotool");

        const auto output = xdotool.readAllProcessOutput();

        if (xdotool.getExitCode() != 0)
            throw std::runtime_error ("xdotool failed: " + output.trim().replaceCharacter ('\n', ' ').toStdString());

        pump (settleMs);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (c.getWidth(), c.getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

EditorActions::EditorActions() = default;
EditorActions::~EditorActions() = default;

bool EditorActions::handle (const juce::String& action, const std::function<juce::String()>& nextArgument,
                            juce::AudioPluginInstance& plugin)
{
    auto printSize = [this]
    {
        auto& editor = window->getEditor();
        std::cout << "editor-size: " << editor.getWidth() << "x" << editor.getHeight() << "\n" << std::flush;
    };

    auto requireWindow = [this]
    {
        if (window == nullptr)
            throw std::runtime_error ("no editor is open (use --editor first)");
    };

    if (action == "--editor")
    {
        window.reset();
        window = std::make_unique<Window> (plugin);
        printSize();
        return true;
    }

    if (action == "--editor-resize")
    {
        const auto width = nextArgument().getIntValue();
        const auto height = nextArgument().getIntValue();
        requireWindow();
        window->resizeAsHost (width, height);
        printSize();
        return true;
    }

    if (action == "--editor-window-id")
    {
        requireWindow();
        const auto* peer = window->getPeer();
        std::cout << "editor-window: " << (peer != nullptr ? (juce::pointer_sized_uint) peer->getNativeHandle() : 0) << "\n" << std::flush;
        return true;
    }

    if (action == "--editor-click")
    {
        const auto x = nextArgument().getIntValue();
        const auto y = nextArgument().getIntValue();
        requireWindow();
        window->clickAt (x, y);
        return true;
    }

    if (action == "--editor-close")
    {
        window.reset();
        pump (settleMs);
        return true;
    }

    return false;
}
