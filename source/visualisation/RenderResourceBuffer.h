#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace brellis
{

/** A fixed-size array handed to the drawing steps. It is made once with its initial
    contents and never grows: update() copies to the start and drops whatever would not
    fit, so a frame can never write past it. */
template <typename T>
class RenderResourceBuffer
{
public:
    explicit RenderResourceBuffer (std::vector<T> initial) : values (std::move (initial)) {}
    RenderResourceBuffer (std::size_t count, T value) : values (count, value) {}

    /** Returns false (and copies only what fits) when given more elements than it holds. */
    bool update (std::span<const T> newValues) noexcept
    {
        const auto n = std::min (newValues.size(), values.size());
        std::copy_n (newValues.begin(), n, values.begin());
        return newValues.size() <= values.size();
    }

    bool update (const T& value) noexcept { return update (std::span<const T> (&value, 1)); }

    std::size_t numElements() const noexcept { return values.size(); }
    const T* data() const noexcept { return values.data(); }
    T* data() noexcept { return values.data(); }
    const T& operator[] (std::size_t i) const noexcept { return values[i]; }
    T& operator[] (std::size_t i) noexcept { return values[i]; }
    std::span<const T> span() const noexcept { return values; }

private:
    std::vector<T> values;
};

} // namespace brellis
