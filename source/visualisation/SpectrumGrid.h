#pragma once

#include <string>
#include <vector>

namespace brellis
{

/** The fixed value lists of the spectrum grid and its tick labels. */
struct SpectrumGrid
{
    /** 10 ... 90, 100 ... 900, 1000 ... 9000, then 10000 and 20000 (29 values). */
    static std::vector<float> makeGridFreqs();

    static const std::vector<float>& gridFreqs();
    static const std::vector<float>& gridDecibels();
    static const std::vector<float>& tickFreqs();

    /** Relative x of each vertical line (the inline frequency formula). */
    static std::vector<float> verticalLinePositions();
    /** Relative y of each horizontal line on the spectrum's level scale. */
    static std::vector<float> horizontalLinePositions();

    /** "%.0fk" of f / 1000 from 1000 Hz on, "%.0f" below. */
    static std::string freqToLabel (float frequency);
    /** "%.0f" of the level. */
    static std::string decibelToLabel (float decibels);
};

} // namespace brellis
