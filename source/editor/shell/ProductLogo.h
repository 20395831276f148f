#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brellis
{

/** The product's mark: a yellow-to-orange square cut by three horizontal stripes and one
    diagonal stripe in the background colour. Drawn in a box of size × 1.25 size ×
    size (see preferredWidth). */
class ProductLogo : public juce::Component
{
public:
    static constexpr float defaultSize = 20.0f;
    static constexpr float squareWidthFactor = 1.1f;
    static constexpr float diagonalWidthFactor = 1.25f;
    static constexpr float stripeHeightFactor = 1.0f / 6.0f;
    static constexpr float stripeSpacingFactor = 1.0f / 7.0f;
    static constexpr float diagonalAngleDegrees = 65.0f;
    static constexpr int numStripes = 3;

    ProductLogo();

    static float preferredWidth (float size) { return size * diagonalWidthFactor; }

    /** Draws the mark for a size s centred in the area. */
    static void draw (juce::Graphics&, juce::Rectangle<float> area, float size);

    void paint (juce::Graphics&) override;
};

} // namespace brellis
