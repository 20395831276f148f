#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>

/** The actions of tolvane-host that keep audio running while later actions (an open
    editor, a wait) go on, as a host that is playing:

      --play SIGNAL         start, or switch to, a signal fed in real time on an audio
                            thread: noise (stereo-independent white noise at -6 dBFS),
                            sweep (a sine gliding from 20 Hz to 20 kHz every 4 s),
                            wide (a wide low end: a 42 Hz tone at -6 dBFS in opposite
                            phase on neighbouring channels over a 55 Hz tone at -12 dBFS
                            and noise at -26 dBFS that are the same in every channel) or
                            silence; prints "playing: SIGNAL"
      --play-stop           stop the audio thread
      --wait-for-file PATH  run the message loop until PATH exists (a test's cue to go on)

    The audio thread stops before the editor and the plug-in go. */
class PlaybackActions
{
public:
    ~PlaybackActions();

    /** Runs the action if it is one of these; false otherwise. nextArgument gives the
        action's next argument (and throws when there is none). */
    bool handle (const juce::String& action, const std::function<juce::String()>& nextArgument,
                 juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);

private:
    enum class Signal { silence, noise, sweep, wide };

    void start (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize);
    void stop();

    std::atomic<Signal> signal { Signal::silence };
    std::atomic<bool> running { false };
    std::thread audioThread;
};
