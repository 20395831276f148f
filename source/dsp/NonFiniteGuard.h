#pragma once

#include <cstdint>
#include <cstring>

namespace brellis
{

/** Checks and repairs for samples that are not finite numbers (NaN or infinity).

    The check is one branch-free pass over a block that the compiler vectorises, so a
    clean block costs a scan and nothing more; only a block that holds a bad sample
    takes the per-sample repair. */
struct NonFiniteGuard
{
    /** True if any of the samples is NaN or infinite. */
    static bool containsNonFinite (const float* samples, int numSamples) noexcept
    {
        // A float is NaN or infinite exactly when its exponent bits are all ones; adding
        // one to the exponent field then carries into the sign bit.
        std::uint32_t carries = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            carries |= (bits & exponentMask) + exponentOne;
        }

        return (carries & signBit) != 0;
    }

    /** Replaces every NaN or infinite sample with 0; returns true if there was one. */
    static bool replaceNonFinite (float* samples, int numSamples) noexcept
    {
        if (! containsNonFinite (samples, numSamples))
            return false;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));

            if ((bits & exponentMask) == exponentMask)
                samples[i] = 0.0f;
        }

        return true;
    }

private:
    static constexpr std::uint32_t exponentMask = 0x7f800000u;
    static constexpr std::uint32_t exponentOne = 0x00800000u;
    static constexpr std::uint32_t signBit = 0x80000000u;
};

} // namespace brellis
