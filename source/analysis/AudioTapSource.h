#pragma once

#include "common/Publisher.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace brellis
{

/** What a tap reader reads from: one audio tap as seen from the message thread. */
class AudioTapSource
{
public:
    virtual ~AudioTapSource() = default;

    virtual juce::Uuid id() const = 0;
    virtual int readableSize() const = 0;
    virtual int numChannels() const = 0;
    virtual Publisher<int>& numChannelsPublisher() = 0;
    virtual double sampleRate() const = 0;

    /** Fills the whole buffer with the oldest samples and consumes them; false (nothing
        consumed) when fewer samples are readable. */
    virtual bool readAndDiscardAudioSamples (juce::AudioBuffer<float>& buffer) = 0;
    virtual void discardAudioSamples (int size) = 0;
};

} // namespace brellis
