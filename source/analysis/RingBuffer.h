#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace brellis
{

/** Multichannel single-writer, single-reader ring buffer.

    One slot always stays free, so a full buffer (capacity samples readable) and an empty
    one differ. The writer publishes samples before it stores writeIndex; the reader copies
    before it stores readIndex. The writer also moves readIndex forward when it has to drop
    the oldest samples to make room.
*/
template <typename SampleType>
class RingBuffer
{
public:
    RingBuffer() = default;
    RingBuffer (const RingBuffer&) = delete;
    RingBuffer& operator= (const RingBuffer&) = delete;

    /** Sets the channel count and capacity; new samples are zero. Meant for a fresh ring
        buffer: the indices are left alone. */
    void resize (int newNumChannels, int newCapacity)
    {
        jassert (newNumChannels >= 0 && newCapacity >= 0);
        channels.resize (static_cast<std::size_t> (newNumChannels));

        for (auto& channel : channels)
            channel.resize (static_cast<std::size_t> (newCapacity) + 1, SampleType {});

        capacity = newCapacity;
        bufferSize = newCapacity + 1;
        numChannels = newNumChannels;
    }

    int getCapacity() const noexcept { return capacity; }
    int getBufferSize() const noexcept { return bufferSize; }
    int getNumChannels() const noexcept { return numChannels; }
    int getReadIndex() const noexcept { return readIndex.load (std::memory_order_acquire); }
    int getWriteIndex() const noexcept { return writeIndex.load (std::memory_order_acquire); }

    int getReadableSize() const noexcept
    {
        return readableSize (readIndex.load (std::memory_order_acquire), writeIndex.load (std::memory_order_acquire));
    }

    int getFreeSpace() const noexcept { return capacity - getReadableSize(); }

    /** Writer side. Appends numSamples samples of the source, starting at sourceStart,
        dropping the oldest samples when there is not enough room. A block longer than
        the capacity is not written at all; returns whether the block was written.
        Source channels beyond the ring's are ignored; ring channels beyond the source's
        are not written. No allocation, no lock. */
    bool write (const juce::AudioBuffer<SampleType>& source, int sourceStart, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return true;

        // Checked first: dropping "readable + n - capacity" samples for a block longer than
        // the capacity would move readIndex past writeIndex and leave stale samples readable.
        if (numSamples > capacity)
            return false;

        if (getFreeSpace() < numSamples)
        {
            const auto deficit = getReadableSize() + numSamples - capacity;
            const auto newRead = wrap (readIndex.load (std::memory_order_acquire) + deficit);
            readIndex.store (newRead, std::memory_order_release);
        }

        if (getFreeSpace() < numSamples)
            return false;

        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto firstPart = std::min (numSamples, bufferSize - write);
        const auto secondPart = numSamples - firstPart;
        const auto c = std::min (source.getNumChannels(), numChannels);

        for (int ch = 0; ch < c; ++ch)
        {
            const auto* src = source.getReadPointer (ch, sourceStart);
            auto* dst = channels[static_cast<std::size_t> (ch)].data();
            std::copy (src, src + firstPart, dst + write);
            std::copy (src + firstPart, src + firstPart + secondPart, dst);
        }

        writeIndex.store (wrap (write + numSamples), std::memory_order_release);
        return true;
    }

    /** Reader side. Copies the oldest (destination length - start) samples into the
        destination from sample position start on, without consuming them. Destination
        channels beyond the ring's are cleared over that range. Returns false and copies
        nothing when fewer samples are readable. */
    bool read (juce::AudioBuffer<SampleType>& destination, int start) const noexcept
    {
        const auto d = destination.getNumSamples() - start;

        if (d < 0 || getReadableSize() < d)
            return false;

        const auto read = readIndex.load (std::memory_order_acquire);
        const auto firstPart = std::min (d, bufferSize - read);
        const auto secondPart = d - firstPart;
        const auto c = std::min (destination.getNumChannels(), numChannels);

        for (int ch = 0; ch < c; ++ch)
        {
            const auto* src = channels[static_cast<std::size_t> (ch)].data();
            auto* dst = destination.getWritePointer (ch, start);
            std::copy (src + read, src + read + firstPart, dst);
            std::copy (src, src + secondPart, dst + firstPart);
        }

        for (int ch = c; ch < destination.getNumChannels(); ++ch)
            destination.clear (ch, start, d);

        return true;
    }

    /** Reader side. Consumes n samples; the caller never discards more than is readable. */
    void discard (int n) noexcept
    {
        jassert (n >= 0 && n <= getReadableSize());
        readIndex.store (wrap (readIndex.load (std::memory_order_acquire) + n), std::memory_order_release);
    }

private:
    int readableSize (int read, int write) const noexcept
    {
        return write >= read ? write - read : write + bufferSize - read;
    }

    int wrap (int index) const noexcept { return bufferSize > 0 ? index % bufferSize : 0; }

    std::vector<std::vector<SampleType>> channels;
    int capacity = 0;
    int bufferSize = 1;
    int numChannels = 0;
    std::atomic<int> readIndex { 0 };
    std::atomic<int> writeIndex { 0 };
};

} // namespace brellis
