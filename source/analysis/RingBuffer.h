#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace brellis
{

/** Multichannel single-writer, single-reader ring buffer.

    One slot always stays free, so a full buffer (capacity samples readable) and an empty
    one differ. The writer alone stores writeIndex, the reader alone stores readIndex: the
    writer publishes samples before it stores writeIndex, the reader copies before it stores
    readIndex, so the writer never writes where the reader may be copying.

    A block that does not fit is dropped whole (the newest audio goes, never the oldest) and
    the writer raises an overflow flag. What the ring then holds is stale: the reader's
    dropStaleSamples() discards it all once the flag is up, so that a reader coming back
    after a long pause starts from fresh audio.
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

    /** Writer side. Appends numSamples samples of the source, starting at sourceStart.
        A block that does not fit in the free space is not written at all and raises the
        overflow flag; a block longer than the capacity never fits and is not written
        either (without the flag: no reader could make room for it). Returns whether the
        block was written. Source channels beyond the ring's are ignored; ring channels
        beyond the source's are not written. No allocation, no lock. */
    bool write (const juce::AudioBuffer<SampleType>& source, int sourceStart, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return true;

        if (numSamples > capacity)
            return false;

        const auto write = writeIndex.load (std::memory_order_relaxed);

        if (capacity - readableSize (readIndex.load (std::memory_order_acquire), write) < numSamples)
        {
            overflowed.store (true, std::memory_order_release);
            return false;
        }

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

    /** Whether a block has been dropped for want of room since the reader last dropped the
        stale samples. */
    bool hasOverflowed() const noexcept { return overflowed.load (std::memory_order_acquire); }

    /** Reader side. If a block has been dropped for want of room, consumes everything
        readable (it is older than the dropped block) and lowers the flag; returns whether
        it did. A block the writer adds meanwhile may go with the stale samples, never part
        of one. */
    bool dropStaleSamples() noexcept
    {
        if (! overflowed.load (std::memory_order_acquire))
            return false;

        // Lowered after the discard: a block the writer drops in between (having seen the
        // ring still full) is older than anything it writes afterwards, so nothing stale
        // stays readable. Should its flag land after this store, the next call discards
        // fresh audio once; nothing is ever torn.
        readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release);
        overflowed.store (false, std::memory_order_release);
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
    std::atomic<bool> overflowed { false };
};

} // namespace brellis
