#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The actions of tolvane-host that open the plug-in's editor in a window, as a host
    shows it, and resize it:

      --editor                 open the editor in a window; prints "editor-size: WxH"
      --editor-resize W H      resize the window as a host would; prints the size the
                               editor accepted
      --editor-window-id       prints "editor-window: ID" (the X window, for screenshots)
      --editor-click X Y       a left click of the real mouse at X Y in the editor's
                               window (through xdotool, as a user's click arrives)
      --editor-drag X1 Y1 X2 Y2
                               a drag of the real mouse with the left button from X1 Y1
                               to X2 Y2 in the editor's window, in ten steps
      --editor-scale S         the display scale a host sets on the editor (a VST3
                               host's content scale); prints the window's new size
      --editor-width           prints the low-band correlation readings of the editor's
                               model ("editor-width: in -0.60 out +1.00"; "--" for a
                               missing reading), as the plug-in exports them
      --editor-width-watch PATH
                               run the message loop until PATH exists, printing the
                               readings as --editor-width does each time they change
      --editor-close           close the window

    The window goes before the plug-in instance does. */
class EditorActions
{
public:
    EditorActions();
    ~EditorActions();

    /** Runs the action if it is one of these; false otherwise. nextArgument gives the
        action's next argument (and throws when there is none). */
    bool handle (const juce::String& action, const std::function<juce::String()>& nextArgument,
                 juce::AudioPluginInstance& plugin);

private:
    class Window;
    std::unique_ptr<Window> window;
};
