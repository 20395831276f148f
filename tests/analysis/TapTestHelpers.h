#pragma once

#include "analysis/AudioTap.h"
#include "analysis/AudioTapSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace tolvane::test
{

/** A buffer whose sample i of channel c is first + i + 1000 * c. */
inline juce::AudioBuffer<float> makeRamp (int numChannels, int numSamples, float first)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, first + static_cast<float> (i) + 1000.0f * static_cast<float> (c));

    return buffer;
}

/** Gives a tap a one-input-bus layout with the given channel set and prepares it. */
inline void prepareTap (brellis::AudioTap& tap, const juce::AudioChannelSet& set, double sampleRate, int blockSize = 512)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    tap.setBusesLayout (layout);
    tap.prepareToPlay (sampleRate, blockSize);
}

/** The reader's view of an AudioTap, straight on the tap (no bridge in between). */
class DirectTapSource : public brellis::AudioTapSource, private juce::ChangeListener
{
public:
    explicit DirectTapSource (brellis::AudioTap& t) : tap (t) { tap.addNumChannelsChangeListener (this); }
    ~DirectTapSource() override { tap.removeNumChannelsChangeListener (this); }

    juce::Uuid id() const override { return tap.getID(); }
    int readableSize() const override { return tap.getReadableSize(); }
    int numChannels() const override { return tap.getNumChannels(); }
    brellis::Publisher<int>& numChannelsPublisher() override { return channelCounts; }
    double sampleRate() const override { return tap.getTapSampleRate(); }
    bool readAndDiscardAudioSamples (juce::AudioBuffer<float>& buffer) override { return tap.readAndDiscardAudioSamples (buffer); }
    void discardAudioSamples (int size) override { tap.discardAudioSamples (size); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { channelCounts.send (tap.getNumChannels()); }

    brellis::AudioTap& tap;
    brellis::Publisher<int> channelCounts;
};

} // namespace tolvane::test
