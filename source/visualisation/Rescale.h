/*
 * Maps values linearly between two intervals in two steps: uninterpolate gives a fraction of the
 * input interval, and interpolate turns that fraction into a point of the output interval. The
 * vector forms apply the same map to each element.
 */
#pragma once

#include <utility>
#include <vector>

namespace brellis
{

/** A linear map from one interval onto another; the output interval may run backwards.
    No clamping. A zero-width input interval yields non-finite values. */
template <typename T>
struct Rescale
{
    struct Domain
    {
        T lowerBound;
        T upperBound;
    };

    Domain fromDomain;
    Domain toDomain;

    constexpr Rescale (Domain from, Domain to) : fromDomain (from), toDomain (to) {}

    constexpr T uninterpolate (T x) const
    {
        return (x - fromDomain.lowerBound) / (fromDomain.upperBound - fromDomain.lowerBound);
    }

    constexpr T interpolate (T t) const
    {
        // E.g. from [0, 10] to [100, 0], 2.5 gives t = 0.25, then 100 x 0.75 + 0 x 0.25 = 75; a t
        // outside [0, 1] extrapolates.
        return toDomain.lowerBound * (T (1) - t) + toDomain.upperBound * t;
    }

    constexpr T rescale (T x) const { return interpolate (uninterpolate (x)); }

    std::vector<T> uninterpolate (const std::vector<T>& xs) const { return map (xs, [this] (T x) { return uninterpolate (x); }); }
    std::vector<T> interpolate (const std::vector<T>& ts) const { return map (ts, [this] (T t) { return interpolate (t); }); }
    std::vector<T> rescale (const std::vector<T>& xs) const { return map (xs, [this] (T x) { return rescale (x); }); }

private:
    template <typename Fn>
    static std::vector<T> map (const std::vector<T>& values, Fn&& fn)
    {
        // Sized up front so that each result lands at its input's index.
        std::vector<T> result (values.size());

        for (std::size_t i = 0; i < values.size(); ++i)
            result[i] = fn (values[i]);

        return result;
    }
};

} // namespace brellis
