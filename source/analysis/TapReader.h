#pragma once

#include "analysis/AudioBufferProvider.h"
#include "analysis/AudioTapSource.h"

#include <functional>
#include <memory>

namespace brellis
{

/** Empties a tap once per display frame and publishes what it read as one buffer.
    Message thread only. */
class TapReader : public AudioBufferProvider
{
public:
    /** Makes a cleared buffer of the given channel and sample counts. */
    using BufferFactory = std::function<juce::AudioBuffer<float> (int numChannels, int numSamples)>;

    static juce::AudioBuffer<float> makeClearedBuffer (int numChannels, int numSamples);

    explicit TapReader (std::shared_ptr<AudioTapSource> tap, BufferFactory bufferFactory = makeClearedBuffer);

    /** Reads every readable sample into a new buffer and publishes it, once at least
        acceptableMinReadableSize samples are readable; otherwise does nothing. A read
        that fails (the tap was prepared again between the size query and the read)
        publishes nothing and keeps the previous buffer. */
    void update (int acceptableMinReadableSize = 1024);

    /** A cleared buffer for the tap's channel count and readable size; 0 x 0 without a tap. */
    juce::AudioBuffer<float> makeBufferWithReadableSize() const;

    /** Drops the tap; the reader is inactive from then on. Does nothing without a tap. */
    void releaseTap();

    std::optional<int> numChannels() const override;
    Publisher<int>* numChannelsPublisher() override;
    std::optional<double> sampleRate() const override;
    Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return currentBuffer.getPublisher(); }
    const juce::AudioBuffer<float>& currentAudioBuffer() const override { return currentBuffer.get(); }
    bool isActive() const override { return tap != nullptr; }

private:
    std::shared_ptr<AudioTapSource> tap;
    BufferFactory bufferFactory;
    ObservableValue<juce::AudioBuffer<float>> currentBuffer;
};

} // namespace brellis
