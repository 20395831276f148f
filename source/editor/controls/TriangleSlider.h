#pragma once

#include "editor/controls/SliderBase.h"

namespace brellis
{

enum class TriangleDirection
{
    left,
    right,
    up,
    down
};

/** A rounded triangle pointing down, filling its box. */
class ReversedTriangle : public juce::Component
{
public:
    explicit ReversedTriangle (juce::Colour fill, float rotationDegrees = 0.0f);

    /** The triangle in a box w × h at the origin. */
    static juce::Path shape (float w, float h);

    void paint (juce::Graphics&) override;

private:
    juce::Colour fill;
    float rotation;
};

/** A slider whose handle is a light gray triangle, with a clickable track. Pointing down
    it sits above a value bar and points at it; left and right make a vertical slider. */
class TriangleSlider : public SliderBase
{
public:
    static constexpr float defaultTriangleHeight = 20.0f;

    TriangleSlider (Binding<float> value, TriangleDirection direction = TriangleDirection::down,
                    float triangleHeight = defaultTriangleHeight);

    static float rotationFor (TriangleDirection direction);
};

} // namespace brellis
