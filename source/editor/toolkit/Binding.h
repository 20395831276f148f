#pragma once

#include <functional>

namespace brellis
{

/** Two-way access to a value that someone else owns. */
template <typename T>
struct Binding
{
    std::function<T()> get;
    std::function<void (T)> set;

    static Binding constant (T value)
    {
        return { [value] { return value; }, [] (T) {} };
    }
};

} // namespace brellis
