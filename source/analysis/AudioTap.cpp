/*
 * Copies each processed block into a ring buffer that the audio thread appends to without locking,
 * while message-thread reads take readerLock and first drop stale samples. prepareToPlay builds a
 * fresh ring for the new channel count and rate, then swaps it in under the lock together with the
 * rate and block size. It frees the old ring after the lock is released. Channel-count listeners
 * fire only when the count differs from the previous ring's.
 */
#include "analysis/AudioTap.h"

namespace brellis
{

namespace
{
constexpr int initialCapacity = 44100;
}

AudioTap::AudioTap (float ringLengthSecondsToUse)
    : ProcessorBase (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), false)),
      ringBuffer (std::make_unique<RingBuffer<float>>()),
      id(),
      ringLengthSeconds (ringLengthSecondsToUse)
{
    // Until the first preparation the ring has zero channels, and that is the count prepareToPlay
    // compares against when deciding whether to notify.
    ringBuffer->resize (0, initialCapacity);
}

AudioTap::~AudioTap()
{
    notifyDestructionListeners();
}

bool AudioTap::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.isEmpty();
}

void AudioTap::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto newNumChannels = getBusCount (true) > 0 ? getChannelCountOfBus (true, 0) : 0;
    const auto previousNumChannels = ringBuffer->getNumChannels();
    // Truncated to whole samples: a ring length of 0.5 s at 48000 Hz gives 24000 samples.
    const auto capacity = static_cast<int> (static_cast<double> (ringLengthSeconds) * sampleRate);

    auto fresh = std::make_unique<RingBuffer<float>>();
    fresh->resize (newNumChannels, juce::jmax (0, capacity));

    {
        const std::scoped_lock lock (readerLock);
        std::swap (ringBuffer, fresh);
        tapSampleRate = sampleRate;
        tapBlockSize = maximumExpectedSamplesPerBlock;
    }

    // Freeing the old ring after the lock is released keeps a waiting reader from also paying for
    // that deallocation.
    fresh.reset(); // the old ring buffer and its unread samples

    setRateAndBufferSizeDetails (sampleRate, maximumExpectedSamplesPerBlock);

    // The listeners run after readerLock is released, so a listener may call the reader operations
    // without blocking on the non-recursive mutex.
    if (newNumChannels != previousNumChannels)
        numChannelsListeners.call ([this] (juce::ChangeListener& listener) { listener.changeListenerCallback (&numChannelsBroadcaster); });
}

void AudioTap::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    ringBuffer->write (buffer, 0, buffer.getNumSamples());
}

int AudioTap::getCapacity() const
{
    const std::scoped_lock lock (readerLock);
    return ringBuffer->getCapacity();
}

double AudioTap::getTapSampleRate() const
{
    const std::scoped_lock lock (readerLock);
    return tapSampleRate;
}

int AudioTap::getTapBlockSize() const
{
    const std::scoped_lock lock (readerLock);
    return tapBlockSize;
}

int AudioTap::getReadableSize()
{
    const std::scoped_lock lock (readerLock);
    ringBuffer->dropStaleSamples();
    return ringBuffer->getReadableSize();
}

int AudioTap::getNumChannels() const
{
    const std::scoped_lock lock (readerLock);
    return ringBuffer->getNumChannels();
}

bool AudioTap::readAndDiscardAudioSamples (juce::AudioBuffer<float>& destination)
{
    const std::scoped_lock lock (readerLock);
    ringBuffer->dropStaleSamples();

    if (! ringBuffer->read (destination, 0))
        return false;

    // Consuming only after a full read leaves a short ring's samples in place for the next call.
    ringBuffer->discard (destination.getNumSamples());
    return true;
}

void AudioTap::discardAudioSamples (int n)
{
    const std::scoped_lock lock (readerLock);
    ringBuffer->dropStaleSamples();
    // n is clamped to what is readable: with 1000 readable, n = 1500 discards 1000, and a negative
    // n discards nothing.
    ringBuffer->discard (juce::jlimit (0, ringBuffer->getReadableSize(), n));
}

void AudioTap::addNumChannelsChangeListener (juce::ChangeListener* listener)
{
    numChannelsListeners.add (listener);
}

void AudioTap::removeNumChannelsChangeListener (juce::ChangeListener* listener)
{
    numChannelsListeners.remove (listener);
}

} // namespace brellis
