/*
 * Draws a rounded downward-pointing triangle scaled to its box, optionally rotated about the box's
 * centre. TriangleSlider makes this triangle the handle of a SliderBase with a clickable
 * background. It maps the direction to a rotation and to a vertical or horizontal track.
 */
#include "editor/controls/TriangleSlider.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

ReversedTriangle::ReversedTriangle (juce::Colour fillToUse, float rotationDegrees)
    : fill (fillToUse), rotation (rotationDegrees)
{
}

juce::Path ReversedTriangle::shape (float w, float h)
{
    juce::Path p;
    // All coordinates are fractions of w and h, so the shape fills any box. The tip is near the
    // bottom centre, the flat side near the top, and each corner is rounded by a cubic.
    p.startNewSubPath (0.53608f * w, 0.97305f * h);
    p.cubicTo (0.52005f * w, 1.00335f * h, 0.47995f * w, 1.00335f * h, 0.46392f * w, 0.97305f * h);
    p.lineTo (0.0309f * w, 0.15486f * h);
    p.cubicTo (0.01487f * w, 0.12456f * h, 0.03491f * w, 0.08668f * h, 0.06699f * w, 0.08668f * h);
    p.lineTo (0.93302f * w, 0.08668f * h);
    p.cubicTo (0.96509f * w, 0.08668f * h, 0.98513f * w, 0.12456f * h, 0.9691f * w, 0.15486f * h);
    p.closeSubPath();
    return p;
}

void ReversedTriangle::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (fill);
    // The rotation is about the box's centre, so the rotated triangle stays inside the same box.
    g.fillPath (shape (w, h), juce::AffineTransform::rotation (juce::degreesToRadians (rotation), w * 0.5f, h * 0.5f));
}

float TriangleSlider::rotationFor (TriangleDirection direction)
{
    // With JUCE's y axis pointing down, 90 degrees turns the downward tip to the left, −90 to the
    // right and 180 upwards; down needs no turn.
    switch (direction)
    {
        case TriangleDirection::left:  return 90.0f;
        case TriangleDirection::right: return -90.0f;
        case TriangleDirection::up:    return 180.0f;
        case TriangleDirection::down:  break;
    }

    return 0.0f;
}

// Left and right pointing triangles make a vertical slider, while up and down make a horizontal
// one; the track is always clickable.
TriangleSlider::TriangleSlider (Binding<float> valueToUse, TriangleDirection direction, float triangleHeight)
    : SliderBase (std::move (valueToUse),
                  std::make_unique<ReversedTriangle> (Palette::lightGray(), rotationFor (direction)),
                  Options { triangleHeight, true, direction == TriangleDirection::left || direction == TriangleDirection::right })
{
}

} // namespace brellis
