#include "EditorActions.h"

#include <iostream>
#include <stdexcept>

#include <dlfcn.h>
#include <unistd.h>
#include <link.h>

namespace
{
    constexpr int settleMs = 200;

    /** The loaded plug-in's export of its editor's latest width readings: looked up in
        every shared object of the process (the plug-in is loaded with local symbols, so it
        is asked by its own handle). Returns the bit set of the readings present. */
    int latestWidthReadings (float& input, float& output)
    {
        using Function = int (*) (float*, float*);
        Function function = nullptr;

        dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data) -> int
        {
            if (info->dlpi_name == nullptr || *info->dlpi_name == '\0')
                return 0;

            if (auto* handle = dlopen (info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD))
            {
                auto* symbol = dlsym (handle, "tolvaneLatestWidthReadings");
                dlclose (handle);

                if (symbol != nullptr)
                {
                    *static_cast<Function*> (data) = reinterpret_cast<Function> (symbol);
                    return 1;
                }
            }

            return 0;
        }, &function);

        if (function == nullptr)
            throw std::runtime_error ("the plug-in exports no width readings");

        return function (&input, &output);
    }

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
        runXdotool ({ "mousemove", "--window", windowId(), juce::String (x), juce::String (y), "click", "1" });
    }

    /** Presses the left button at one point of the window, moves the real pointer to
        another in steps, with the messages of each step handled, and releases it there. */
    void dragFromTo (juce::Point<int> from, juce::Point<int> to)
    {
        constexpr int steps = 10;
        runXdotool ({ "mousemove", "--window", windowId(), juce::String (from.x), juce::String (from.y), "mousedown", "1" });

        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * i / steps;
            runXdotool ({ "mousemove", "--window", windowId(), juce::String (p.x), juce::String (p.y) });
        }

        runXdotool ({ "mouseup", "1" });
    }

    /** The scale goes to the plug-in's view as a host sets it; the window follows the
        editor's new size. */
    void setHostScale (float scale)
    {
        editor->setScaleFactor (scale);
        pump (settleMs);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
    {
        if (wasResized)
            setSize (c.getWidth(), c.getHeight());
    }

    juce::String windowId() const
    {
        const auto* peer = getPeer();

        if (peer == nullptr)
            throw std::runtime_error ("the editor's window is not on screen");

        return juce::String ((juce::pointer_sized_uint) peer->getNativeHandle());
    }

    void runXdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess xdotool;

        if (! xdotool.start (command))
            throw std::runtime_error ("the real mouse needs xdotool");

        const auto output = xdotool.readAllProcessOutput();

        if (xdotool.getExitCode() != 0)
            throw std::runtime_error ("xdotool failed: " + output.trim().replaceCharacter ('\n', ' ').toStdString());

        pump (settleMs);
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

    if (action == "--editor-drag")
    {
        const auto x1 = nextArgument().getIntValue();
        const auto y1 = nextArgument().getIntValue();
        const auto x2 = nextArgument().getIntValue();
        const auto y2 = nextArgument().getIntValue();
        requireWindow();
        window->dragFromTo ({ x1, y1 }, { x2, y2 });
        return true;
    }

    if (action == "--editor-scale")
    {
        const auto scale = nextArgument().getFloatValue();
        requireWindow();

        if (scale <= 0.0f)
            throw std::runtime_error ("--editor-scale needs a positive scale");

        window->setHostScale (scale);
        std::cout << "window-size: " << window->getWidth() << "x" << window->getHeight() << "\n" << std::flush;
        return true;
    }

    const auto widthLine = []
    {
        float input = 0.0f, output = 0.0f;
        const auto present = latestWidthReadings (input, output);
        const auto text = [] (bool has, float value) { return has ? (value > 0.0f ? "+" : "") + juce::String (value, 2) : juce::String ("--"); };
        return "editor-width: in " + text ((present & 1) != 0, input) + " out " + text ((present & 2) != 0, output);
    };

    if (action == "--editor-width")
    {
        requireWindow();
        std::cout << widthLine() << "\n" << std::flush;
        return true;
    }

    if (action == "--editor-width-watch")
    {
        const juce::File cue (juce::File::getCurrentWorkingDirectory().getChildFile (nextArgument()));
        requireWindow();
        const auto parent = getppid();
        juce::String last;

        while (! cue.exists())
        {
            // Whoever was to give the cue is gone when this process is handed to another parent.
            if (getppid() != parent)
                throw std::runtime_error ("the parent process ended while waiting for " + cue.getFullPathName().toStdString());

            if (const auto line = widthLine(); line != last)
            {
                std::cout << line << "\n" << std::flush;
                last = line;
            }

            pump (20);
        }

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
