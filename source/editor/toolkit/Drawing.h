#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace brellis
{

/** A rounded rectangle with circular corners. */
juce::Path roundedRectangle (juce::Rectangle<float> r, float cornerRadius);

/** A rectangle whose short sides are half circles. */
juce::Path capsule (juce::Rectangle<float> r);

/** The part of the path from the fraction `from` to the fraction `to` of its length
    (fractions outside 0..1 are limited to it). Curves are followed through their
    flattened form. */
juce::Path trimmedPath (const juce::Path& path, float from, float to);

/** A soft shadow: a colour at an opacity, blurred by the radius and offset (y grows
    downwards). */
struct Shadow
{
    juce::Colour colour;
    float opacity = 1.0f;
    int radius = 0;
    juce::Point<int> offset;
};

/** How far shadows reach beyond the shape they are drawn for. */
int shadowExtent (const std::vector<Shadow>& shadows);

/** Draws the shadows of the shape, in order, under whatever is drawn next. */
void drawShadows (juce::Graphics& g, const juce::Path& shape, const std::vector<Shadow>& shadows);

} // namespace brellis
