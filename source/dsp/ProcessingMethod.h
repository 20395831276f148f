#pragma once

namespace brellis
{

/** How the signal path splits the bands, chosen by the "Method" parameter. */
enum class ProcessingMethod
{
    summing,     // the Linkwitz-Riley crossover: no latency, an all-pass phase shift
    linearPhase  // a linear-phase crossover: no phase shift, a constant latency
};

/** The method of a "Method" choice: index 1 is "Linear Phase"; "Summing" (index 0) and the
    spare choices process by summing. */
constexpr ProcessingMethod methodForChoice (int index) noexcept
{
    return index == 1 ? ProcessingMethod::linearPhase : ProcessingMethod::summing;
}

} // namespace brellis
