#pragma once

#include <vector>

namespace brellis
{

/** Level to relative y of the spectrum display: clamped to [minDecibel, maxDecibel], then
    mapped linearly with maxDecibel at the top (0) and minDecibel at the bottom (1). */
class DecibelsToRelativePositions
{
public:
    virtual ~DecibelsToRelativePositions() = default;

    virtual float minDecibel() const { return -120.0f; }
    virtual float maxDecibel() const { return 20.0f; }

    virtual double convert (float decibels) const;
    std::vector<float> convert (const std::vector<float>& decibels) const;
};

/** Level to relative height of a level meter: the linear map over [-60, +12], then raised
    to the power 0.8, so the scale is curved. 0 is the top (loudest) end. */
class LevelMeterDecibelsToRelativePositions : public DecibelsToRelativePositions
{
public:
    static constexpr float exponent = 0.8f;

    float minDecibel() const override { return -60.0f; }
    float maxDecibel() const override { return 12.0f; }

    double convert (float decibels) const override;
    using DecibelsToRelativePositions::convert;
};

} // namespace brellis
