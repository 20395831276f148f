#pragma once

#include <vector>

namespace brellis
{

/** Amplitude to level conversion shared by the level readings and the displays. */
struct Decibels
{
    /** 20 * log10 (a / 1.0) for every element; an amplitude of 0 gives -infinity. */
    static std::vector<float> gainBufferToDecibels (const std::vector<float>& gains);
};

} // namespace brellis
