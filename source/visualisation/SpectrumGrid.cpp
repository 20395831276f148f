/*
 * Holds the fixed grid values as function-local statics built on first call, and maps them to
 * relative positions and short label strings.
 */
#include "visualisation/SpectrumGrid.h"

#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"

#include <cstdio>

namespace brellis
{

std::vector<float> SpectrumGrid::makeGridFreqs()
{
    std::vector<float> base;

    // Nine steps of 10, so each decade below 10 kHz gets nine lines.
    for (int i = 1; i <= 9; ++i)
        base.push_back (10.0f * static_cast<float> (i));

    std::vector<float> result;

    for (const auto factor : { 1.0f, 10.0f, 100.0f })
        for (const auto f : base)
            result.push_back (f * factor);

    // The last decade is not filled in: after 9000 come only 10 kHz and the 20 kHz edge.
    result.push_back (10000.0f);
    result.push_back (20000.0f);
    return result;
}

const std::vector<float>& SpectrumGrid::gridFreqs()
{
    // Built once on the first call; later calls return the same vector.
    static const auto values = makeGridFreqs();
    return values;
}

const std::vector<float>& SpectrumGrid::gridDecibels()
{
    static const std::vector<float> values { -120.0f, -80.0f, -40.0f, 0.0f, 20.0f };
    return values;
}

const std::vector<float>& SpectrumGrid::tickFreqs()
{
    static const std::vector<float> values { 10.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f };
    return values;
}

std::vector<float> SpectrumGrid::verticalLinePositions()
{
    std::vector<float> result;

    for (const auto f : gridFreqs())
        result.push_back (frequencyToRelativeX (f));

    return result;
}

std::vector<float> SpectrumGrid::horizontalLinePositions()
{
    return DecibelsToRelativePositions().convert (gridDecibels());
}

std::string SpectrumGrid::freqToLabel (float frequency)
{
    char text[64];

    // Example: 20000 gives "20k" and 900 gives "900"; from 1000 Hz on, values between whole
    // kilohertz are rounded to one.
    if (frequency >= 1000.0f)
        std::snprintf (text, sizeof (text), "%.0fk", static_cast<double> (frequency / 1000.0f));
    else
        std::snprintf (text, sizeof (text), "%.0f", static_cast<double> (frequency));

    return text;
}

std::string SpectrumGrid::decibelToLabel (float decibels)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.0f", static_cast<double> (decibels));
    return text;
}

} // namespace brellis
