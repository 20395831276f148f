/*
 * Publishes an audio tap's contents as a sequence of whole buffers. Each update reads everything
 * readable into a freshly made buffer, consumes it from the tap and sets it as the current value,
 * which notifies subscribers. Once the tap is released, every tap-dependent query reports nothing.
 */
#include "analysis/TapReader.h"

namespace brellis
{

juce::AudioBuffer<float> TapReader::makeClearedBuffer (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    return buffer;
}

// The first current buffer is sized from the tap but not filled from it; with the default factory
// it is silence.
TapReader::TapReader (std::shared_ptr<AudioTapSource> tapToRead, BufferFactory factory)
    : tap (std::move (tapToRead)),
      bufferFactory (std::move (factory)),
      currentBuffer (makeBufferWithReadableSize())
{
}

void TapReader::update (int acceptableMinReadableSize)
{
    if (tap == nullptr)
        return;

    // Checked before making a buffer, so a call with too little data allocates nothing.
    if (tap->readableSize() < acceptableMinReadableSize)
        return;

    auto buffer = makeBufferWithReadableSize();

    // The readable size is queried again to size the buffer, so the minimum is checked once more
    // before reading.
    if (buffer.getNumSamples() < acceptableMinReadableSize || ! tap->readAndDiscardAudioSamples (buffer))
        return;

    currentBuffer.set (std::move (buffer));
}

juce::AudioBuffer<float> TapReader::makeBufferWithReadableSize() const
{
    if (tap == nullptr)
        return bufferFactory (0, 0);

    return bufferFactory (tap->numChannels(), tap->readableSize());
}

void TapReader::releaseTap()
{
    tap.reset();
}

std::optional<int> TapReader::numChannels() const
{
    if (tap == nullptr)
        return std::nullopt;

    return tap->numChannels();
}

Publisher<int>* TapReader::numChannelsPublisher()
{
    return tap != nullptr ? &tap->numChannelsPublisher() : nullptr;
}

std::optional<double> TapReader::sampleRate() const
{
    if (tap == nullptr)
        return std::nullopt;

    return tap->sampleRate();
}

} // namespace brellis
