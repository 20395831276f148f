#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellis
{

/** A colour from a six-digit hex text ("2A292F": red, green, blue); opaque black when the
    text is not six hex digits. */
juce::Colour colourFromHex (juce::StringRef hex, float opacity = 1.0f);

/** The editor's colours. Views ask for colours by these names only. */
struct Palette
{
    static juce::Colour background();      ///< the editor background and every card
    static juce::Colour panelBackground();
    static juce::Colour lightGray();
    static juce::Colour darkGray();
    static juce::Colour glowColor();
    static juce::Colour backdrop();        ///< behind modal cards
    static juce::Colour primaryDark();
    static juce::Colour primaryLight();
    static juce::Colour orangeDark();
    static juce::Colour orangeLight();
    static juce::Colour yellow();
    static juce::Colour systemGray();      ///< disabled controls, secondary lines
    static juce::Colour systemRed();

    /** Two-colour gradients, leading colour first. */
    static juce::Array<juce::Colour> primaryGradient();
    static juce::Array<juce::Colour> grayGradient();
    static juce::Array<juce::Colour> orangeGradient();

    /** The stops of the light overlay: (colour, location 0..1). */
    struct Stop
    {
        juce::Colour colour;
        double location;
    };

    static std::vector<Stop> light();
};

/** An evenly spaced linear gradient through the colours from one point to another. */
juce::ColourGradient makeLinearGradient (const juce::Array<juce::Colour>& colours,
                                         juce::Point<float> from, juce::Point<float> to);

} // namespace brellis
