/*
 * Runs the host's playback actions. --play generates a test signal on a dedicated audio thread and
 * feeds it, block by block and at real-time pace, to the plug-in's processBlock. --play-stop ends
 * that thread, and --wait-for-file polls for a cue file while the message loop keeps running. The
 * chosen signal is an atomic that handle writes and the audio thread reads once per block, so
 * switching signals never restarts the thread. The destructor calls stop, so the thread is joined
 * before the object's members go.
 */
#include "PlaybackActions.h"

#include "AllocationCounter.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include <unistd.h>

PlaybackActions::~PlaybackActions()
{
    // Joining here keeps the audio thread from running against the members of a destroyed object.
    stop();
}

void PlaybackActions::start (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    // The buffer is processed in place, so it needs as many channels as the larger of the
    // plug-in's input and output counts.
    const auto numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());

    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    running = true;

    // The plug-in is captured by reference, so it must stay alive until stop has joined this
    // thread.
    audioThread = std::thread ([this, &plugin, sampleRate, blockSize, numChannels]
    {
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;
        // One block's length in seconds; for example, 512 samples at 48 kHz is about 10.7 ms.
        const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();

        std::uint32_t noiseState = 22222;
        // This state carries across blocks so each signal continues without a jump. Wide and sweep
        // share phase, so switching between them keeps the sine continuous.
        double phase = 0.0, lowPhase = 0.0, sweepTime = 0.0;
        constexpr double sweepSeconds = 4.0, lowest = 20.0, highest = 20000.0;

        while (running)
        {
            // The signal is read once per block, so a switch takes effect at the next block
            // boundary.
            switch (signal.load())
            {
                case Signal::silence:
                    block.clear();
                    break;

                case Signal::noise:
                    for (int c = 0; c < numChannels; ++c)
                    {
                        auto* samples = block.getWritePointer (c);

                        for (int i = 0; i < blockSize; ++i)
                        {
                            // Each step advances the generator. The top 24 bits divided by 2^23
                            // span 0 to just under 2, so after subtracting 1 and halving, each
                            // sample lies in [-0.5, 0.5). Every channel draws its own values, so
                            // the channels are uncorrelated.
                            noiseState = noiseState * 1664525u + 1013904223u;
                            samples[i] = 0.5f * (static_cast<float> (noiseState >> 8) / 8388608.0f - 1.0f);
                        }
                    }
                    break;

                case Signal::wide:
                    for (int i = 0; i < blockSize; ++i)
                    {
                        noiseState = noiseState * 1664525u + 1013904223u;
                        // The noise and the 55 Hz tone are identical on every channel. The 42 Hz
                        // tone is added on even channels and subtracted on odd ones, so in a
                        // stereo pair it lives only in the side.
                        const auto common = 0.05f * (static_cast<float> (noiseState >> 8) / 8388608.0f - 1.0f)
                                            + 0.25f * static_cast<float> (std::sin (lowPhase));
                        const auto wide = 0.5f * static_cast<float> (std::sin (phase));

                        for (int c = 0; c < numChannels; ++c)
                            block.setSample (c, i, common + (c % 2 == 0 ? wide : -wide));

                        // Wrapping the phases at 2π keeps them small, so sin stays precise over
                        // long runs.
                        phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 42.0 / sampleRate, juce::MathConstants<double>::twoPi);
                        lowPhase = std::fmod (lowPhase + juce::MathConstants<double>::twoPi * 55.0 / sampleRate, juce::MathConstants<double>::twoPi);
                    }
                    break;

                case Signal::sweep:
                    for (int i = 0; i < blockSize; ++i)
                    {
                        // The glide is exponential: 20·1000^(t/4). So t = 0 gives 20 Hz, t = 2 s
                        // about 632 Hz, and t near 4 s approaches 20 kHz before sweepTime wraps
                        // back to 20 Hz.
                        const auto frequency = lowest * std::pow (highest / lowest, sweepTime / sweepSeconds);
                        const auto value = 0.5f * static_cast<float> (std::sin (phase));

                        for (int c = 0; c < numChannels; ++c)
                            block.setSample (c, i, value);

                        phase = std::fmod (phase + juce::MathConstants<double>::twoPi * frequency / sampleRate,
                                           juce::MathConstants<double>::twoPi);
                        sweepTime = std::fmod (sweepTime + 1.0 / sampleRate, sweepSeconds);
                    }
                    break;
            }

            {
                // Only processBlock runs inside this scope, so signal generation stays outside
                // what AllocationCounter tracks.
                const AllocationCounter::ScopedProcessing counting;
                plugin.processBlock (block, midi);
            }

            // The deadline advances by a fixed block length from the previous deadline, not from
            // now, so the pace does not drift. When blocks run late, the following ones start
            // without sleeping until the schedule is met again.
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    });
}

void PlaybackActions::stop()
{
    // Clearing the flag lets the loop finish its current block and exit, so the join below
    // returns.
    running = false;

    if (audioThread.joinable())
        audioThread.join();
}

bool PlaybackActions::handle (const juce::String& action, const std::function<juce::String()>& nextArgument,
                              juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    if (action == "--play")
    {
        const auto name = nextArgument();

        // An unknown name throws before the signal changes or the thread starts.
        if (name == "noise") signal = Signal::noise;
        else if (name == "sweep") signal = Signal::sweep;
        else if (name == "wide") signal = Signal::wide;
        else if (name == "silence") signal = Signal::silence;
        else throw std::invalid_argument ("unknown signal: " + name.toStdString() + " (noise, sweep, wide or silence)");

        // While already running, only the atomic signal changes. start runs on the first --play or
        // after --play-stop, and each start prepares the plug-in again.
        if (! running)
            start (plugin, sampleRate, blockSize);

        std::cout << "playing: " << name << "\n" << std::flush;
        return true;
    }

    if (action == "--play-stop")
    {
        stop();
        return true;
    }

    if (action == "--wait-for-file")
    {
        // The path is taken relative to the current working directory.
        const juce::File cue (juce::File::getCurrentWorkingDirectory().getChildFile (nextArgument()));
        const auto parent = getppid();

        while (! cue.exists())
        {
            // Whoever was to give the cue is gone when this process is handed to another parent.
            if (getppid() != parent)
                throw std::runtime_error ("the parent process ended while waiting for " + cue.getFullPathName().toStdString());

            // Pending messages run for up to 20 ms between checks, so an open editor stays
            // responsive while waiting.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        return true;
    }

    // Returning false tells the caller the action was not handled here.
    return false;
}
