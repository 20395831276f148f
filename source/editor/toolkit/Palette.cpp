/*
 * Holds the editor's named colours, each parsed once from a six-digit hex string and kept in a
 * function-local static. It also provides gradient colour lists, a list of stops, and a builder
 * that spreads a colour list evenly along a line.
 */
#include "editor/toolkit/Palette.h"

namespace brellis
{

juce::Colour colourFromHex (juce::StringRef hex, float opacity)
{
    const juce::String text (hex);

    // Anything but exactly six hex digits, such as a leading hash or an added alpha pair, gives
    // opaque black.
    if (text.length() != 6 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return juce::Colours::black;

    // The 24-bit value splits into red, green and blue bytes, from the high end down.
    const auto value = text.getHexValue32();
    return juce::Colour (static_cast<juce::uint8> ((value >> 16) & 0xff),
                         static_cast<juce::uint8> ((value >> 8) & 0xff),
                         static_cast<juce::uint8> (value & 0xff),
                         opacity);
}

// Each static is built on the first call and returned as it is afterwards.
juce::Colour Palette::background()      { static const auto c = colourFromHex ("2A292F"); return c; }
juce::Colour Palette::panelBackground() { static const auto c = colourFromHex ("2A282E"); return c; }
juce::Colour Palette::lightGray()       { static const auto c = colourFromHex ("CCCCCC"); return c; }
juce::Colour Palette::darkGray()        { static const auto c = colourFromHex ("444444"); return c; }
juce::Colour Palette::glowColor()       { static const auto c = colourFromHex ("4EAAFF"); return c; }
juce::Colour Palette::backdrop()        { static const auto c = colourFromHex ("36343B", 0.7f); return c; }
juce::Colour Palette::primaryDark()     { static const auto c = colourFromHex ("A05FFF"); return c; }
juce::Colour Palette::primaryLight()    { static const auto c = colourFromHex ("70FFDD"); return c; }
juce::Colour Palette::orangeDark()      { static const auto c = colourFromHex ("DB5C5C"); return c; }
juce::Colour Palette::orangeLight()     { static const auto c = colourFromHex ("FFB341"); return c; }
juce::Colour Palette::yellow()          { static const auto c = colourFromHex ("FFF625"); return c; }
juce::Colour Palette::systemGray()      { static const auto c = colourFromHex ("8E8E93"); return c; }
juce::Colour Palette::systemRed()       { static const auto c = colourFromHex ("FF453A"); return c; }

juce::Array<juce::Colour> Palette::primaryGradient() { return { primaryDark(), primaryLight() }; }
juce::Array<juce::Colour> Palette::grayGradient()    { return { colourFromHex ("A5A5A5"), colourFromHex ("FFFFFF") }; }
juce::Array<juce::Colour> Palette::orangeGradient()  { return { orangeDark(), orangeLight() }; }

// Four entries, each a colour with its own opacity and a number rising from 0 to 1.
std::vector<Palette::Stop> Palette::light()
{
    return { { colourFromHex ("000000", 0.3f), 0.0 },
             { colourFromHex ("1D192B", 0.1f), 0.55 },
             { colourFromHex ("676379", 0.05f), 0.65 },
             { colourFromHex ("FFFFFF", 0.05f), 1.0 } };
}

juce::ColourGradient makeLinearGradient (const juce::Array<juce::Colour>& colours,
                                         juce::Point<float> from, juce::Point<float> to)
{
    // An empty list gives a fully transparent gradient instead of reading from an empty array.
    if (colours.isEmpty())
        return juce::ColourGradient (juce::Colours::transparentBlack, from, juce::Colours::transparentBlack, to, false);

    // The first and last colours sit at the two ends; a one-colour list puts that colour at both
    // ends.
    juce::ColourGradient gradient (colours.getFirst(), from, colours.getLast(), to, false);

    // Inner colours are spaced evenly, so with four colours the middle two sit at 1/3 and 2/3; two
    // or fewer colours add nothing here.
    for (int i = 1; i < colours.size() - 1; ++i)
        gradient.addColour (static_cast<double> (i) / static_cast<double> (colours.size() - 1), colours[i]);

    return gradient;
}

} // namespace brellis
