#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace brellis
{

/** A fixed-size queue that any number of threads may push to and one thread pops from,
    without locks or allocation (a bounded ring of sequence-numbered cells).

    push() fails when the queue is full; the element is then not stored.
*/
template <typename T, std::size_t capacity>
class BoundedEventQueue
{
    static_assert (capacity >= 2 && (capacity & (capacity - 1)) == 0, "capacity must be a power of two");
    static_assert (std::is_trivially_copyable_v<T>);

public:
    BoundedEventQueue() noexcept
    {
        for (std::size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    bool push (const T& value) noexcept
    {
        auto pos = enqueuePos.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[pos & mask];
            const auto seq = cell.sequence.load (std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t> (seq) - static_cast<std::ptrdiff_t> (pos);

            if (diff == 0)
            {
                if (enqueuePos.compare_exchange_weak (pos, pos + 1, std::memory_order_relaxed))
                {
                    cell.value = value;
                    cell.sequence.store (pos + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (diff < 0)
            {
                return false; // full
            }
            else
            {
                pos = enqueuePos.load (std::memory_order_relaxed);
            }
        }
    }

    /** Single consumer. */
    bool pop (T& value) noexcept
    {
        auto& cell = cells[dequeuePos & mask];
        const auto seq = cell.sequence.load (std::memory_order_acquire);

        if (static_cast<std::ptrdiff_t> (seq) - static_cast<std::ptrdiff_t> (dequeuePos + 1) < 0)
            return false; // empty, or the next element is still being written

        value = cell.value;
        cell.sequence.store (dequeuePos + capacity, std::memory_order_release);
        ++dequeuePos;
        return true;
    }

private:
    static constexpr std::size_t mask = capacity - 1;

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        T value {};
    };

    std::array<Cell, capacity> cells;
    alignas (64) std::atomic<std::size_t> enqueuePos { 0 };
    alignas (64) std::size_t dequeuePos = 0;
};

} // namespace brellis
