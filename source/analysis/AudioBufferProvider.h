#pragma once

#include "common/Publisher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace brellis
{

/** A channel count and its changes; either may be absent when the source cannot tell. */
class OptionalNumChannelsProvider
{
public:
    virtual ~OptionalNumChannelsProvider() = default;

    virtual std::optional<int> numChannels() const = 0;

    /** Null when the source has no stream of channel counts. */
    virtual Publisher<int>* numChannelsPublisher() = 0;
};

/** A source of audio buffers, published on the message thread. */
class AudioBufferProvider : public OptionalNumChannelsProvider
{
public:
    virtual std::optional<double> sampleRate() const = 0;
    virtual Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() = 0;
    virtual const juce::AudioBuffer<float>& currentAudioBuffer() const = 0;
    virtual bool isActive() const = 0;
};

} // namespace brellis
