#pragma once

// A private Xvfb display for the tests that open the plug-in's editor in a real window.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace tolvane::test
{

/** The full path of a program on the PATH, if it is there. */
inline std::optional<juce::String> findProgram (const juce::String& program)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        if (auto candidate = juce::File (folder).getChildFile (program); folder.isNotEmpty() && candidate.existsAsFile())
            return candidate.getFullPathName();

    return std::nullopt;
}

/** A private X server for one test: Xvfb on a free display number, with the window
    manager's atoms interned and the connection kept open (a bare Xvfb lacks them, and JUCE
    only looks them up, so its first window would fail; a server that loses its last
    client forgets them again). DISPLAY points at it while the object lives. */
class PrivateDisplay
{
public:
    static constexpr int firstDisplay = 91;
    static constexpr int lastDisplay = 199;
    static constexpr int startPollMs = 50;

    PrivateDisplay()
    {
        const auto xvfb = findXvfb();

        if (! xvfb.has_value())
            return;

        for (int n = firstDisplay; n <= lastDisplay && display == nullptr; ++n)
        {
            if (juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists() || juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists())
                continue;

            name = ":" + juce::String (n);

            if (! startServer (*xvfb))
                continue;

            // Until it answers or gives up. Another test may have started a server on the
            // same number at the same moment: only one of them gets the display's lock, and
            // the other ends. Connect only once the lock names this one, or this test would
            // share the other's screen (and its clicks).
            while (display == nullptr && serverIsRunning())
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (startPollMs));

                if (lockHolder (n) == serverPid)
                    display = XOpenDisplay (name.toRawUTF8());
            }

            if (display == nullptr)
                stopServer();
        }

        if (display == nullptr)
            return;

        for (auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                            "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                            "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                            "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL",
                            "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE",
                            "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
                            "_NET_WM_STATE_ABOVE" })
            XInternAtom (display, atom, False);

        XSync (display, False);

        if (const auto* previous = std::getenv ("DISPLAY"))
            previousDisplay = previous;

        setenv ("DISPLAY", name.toRawUTF8(), 1);
    }

    ~PrivateDisplay()
    {
        if (display != nullptr)
        {
            if (previousDisplay.has_value())
                setenv ("DISPLAY", previousDisplay->c_str(), 1);
            else
                unsetenv ("DISPLAY");

            XCloseDisplay (display);
        }

        stopServer();
    }

    bool isRunning() const { return display != nullptr; }
    static bool xvfbInstalled() { return findXvfb().has_value(); }

    /** Where a window's top-left corner lies on the screen. */
    juce::Point<int> screenPositionOf (unsigned long window) const
    {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates (display, static_cast<Window> (window), DefaultRootWindow (display), 0, 0, &x, &y, &child);
        return { x, y };
    }

private:
    bool startServer (const juce::String& xvfb)
    {
        const std::string program = xvfb.toStdString(), displayName = name.toStdString();
        const char* const argv[] = { program.c_str(), displayName.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const auto spawned = posix_spawn (&serverPid, program.c_str(), &actions, nullptr, const_cast<char* const*> (argv), environ) == 0;
        posix_spawn_file_actions_destroy (&actions);

        if (! spawned)
            serverPid = 0;

        return spawned;
    }

    /** The process that holds display n's lock (the X server writes its pid there), or 0. */
    static pid_t lockHolder (int n)
    {
        const auto text = juce::File ("/tmp/.X" + juce::String (n) + "-lock").loadFileAsString().trim();
        return text.containsOnly ("0123456789") && text.isNotEmpty() ? static_cast<pid_t> (text.getIntValue()) : 0;
    }

    bool serverIsRunning()
    {
        int status = 0;

        if (serverPid > 0 && waitpid (serverPid, &status, WNOHANG) != 0)
            serverPid = 0; // it ended (and is reaped)

        return serverPid > 0;
    }

    void stopServer()
    {
        // Terminated (not killed), Xvfb removes its lock and socket files.
        if (serverPid > 0)
        {
            kill (serverPid, SIGTERM);
            int status = 0;
            waitpid (serverPid, &status, 0);
            serverPid = 0;
        }
    }

    static std::optional<juce::String> findXvfb() { return findProgram ("Xvfb"); }

    juce::String name;
    pid_t serverPid = 0;
    Display* display = nullptr;
    std::optional<std::string> previousDisplay;
};

} // namespace tolvane::test
