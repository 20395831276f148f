/*
 * Draws the mark from a single size s. It fills a gradient square and cuts it with three
 * horizontal stripes centred vertically and one rotated stripe, in the background colour.
 * Everything is clipped to a 1.25 s by s frame. paint caps s at 20.
 */
#include "editor/shell/ProductLogo.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

ProductLogo::ProductLogo()
{
    setInterceptsMouseClicks (false, false);
}

void ProductLogo::draw (juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    // For s = 20 the frame is 25 × 20, centred in the area.
    const auto frame = area.withSizeKeepingCentre (preferredWidth (s), s);
    const juce::Graphics::ScopedSaveState state (g);

    // The clip is not antialiased: the mark keeps hard edges at its box.
    g.reduceClipRegion (frame.getSmallestIntegerContainer());

    // The square is 22 × 20, leaving 1.5 on each side of the 25-wide frame.
    const auto square = frame.withSizeKeepingCentre (squareWidthFactor * s, s);
    g.setGradientFill (juce::ColourGradient (Palette::yellow(), square.getTopLeft(),
                                             Palette::orangeDark(), square.getBottomRight(), false));
    g.fillRect (square);

    g.setColour (Palette::background());

    const auto stripeHeight = s * stripeHeightFactor;
    const auto stripeSpacing = s * stripeSpacingFactor;
    // For s = 20: three stripes of 3.33 with two gaps of 2.86 give 15.7, starting 7.86 above the
    // centre.
    const auto stackHeight = static_cast<float> (numStripes) * stripeHeight + static_cast<float> (numStripes - 1) * stripeSpacing;
    auto y = frame.getCentreY() - stackHeight * 0.5f;

    for (int i = 0; i < numStripes; ++i)
    {
        g.fillRect (juce::Rectangle<float> (square.getX(), y, square.getWidth(), stripeHeight));
        y += stripeHeight + stripeSpacing;
    }

    // The diagonal stripe sits at the top of the frame and turns about its own centre.
    const auto diagonal = juce::Rectangle<float> (frame.getX(), frame.getY(), frame.getWidth(), stripeHeight);
    juce::Path stripe;
    stripe.addRectangle (diagonal);
    stripe.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (diagonalAngleDegrees),
                                                            diagonal.getCentreX(), diagonal.getCentreY()));
    g.fillPath (stripe);
}

void ProductLogo::paint (juce::Graphics& g)
{
    // A taller component still gets a 20-size mark, centred in it.
    draw (g, getLocalBounds().toFloat(), juce::jmin (static_cast<float> (getHeight()), defaultSize));
}

} // namespace brellis
