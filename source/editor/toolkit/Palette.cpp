#include "editor/toolkit/Palette.h"

namespace brellis
{

juce::Colour colourFromHex (juce::StringRef hex, float opacity)
{
    const juce::String text (hex);

    if (text.length() != 6 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return juce::Colours::black;

    const auto value = text.getHexValue32();
    return juce::Colour (static_cast<juce::uint8> ((value >> 16) & 0xff),
                         static_cast<juce::uint8> ((value >> 8) & 0xff),
                         static_cast<juce::uint8> (value & 0xff),
                         opacity);
}

juce::Colour Palette::background()      { return colourFromHex ("2A292F"); }
juce::Colour Palette::panelBackground() { return colourFromHex ("2A282E"); }
juce::Colour Palette::lightGray()       { return colourFromHex ("CCCCCC"); }
juce::Colour Palette::darkGray()        { return colourFromHex ("444444"); }
juce::Colour Palette::glowColor()       { return colourFromHex ("4EAAFF"); }
juce::Colour Palette::backdrop()        { return colourFromHex ("36343B", 0.7f); }
juce::Colour Palette::primaryDark()     { return colourFromHex ("A05FFF"); }
juce::Colour Palette::primaryLight()    { return colourFromHex ("70FFDD"); }
juce::Colour Palette::orangeDark()      { return colourFromHex ("DB5C5C"); }
juce::Colour Palette::orangeLight()     { return colourFromHex ("FFB341"); }
juce::Colour Palette::yellow()          { return colourFromHex ("FFF625"); }
juce::Colour Palette::systemGray()      { return colourFromHex ("8E8E93"); }
juce::Colour Palette::systemRed()       { return colourFromHex ("FF453A"); }

juce::Array<juce::Colour> Palette::primaryGradient() { return { primaryDark(), primaryLight() }; }
juce::Array<juce::Colour> Palette::grayGradient()    { return { colourFromHex ("A5A5A5"), colourFromHex ("FFFFFF") }; }
juce::Array<juce::Colour> Palette::orangeGradient()  { return { orangeDark(), orangeLight() }; }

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
    if (colours.isEmpty())
        return juce::ColourGradient (juce::Colours::transparentBlack, from, juce::Colours::transparentBlack, to, false);

    juce::ColourGradient gradient (colours.getFirst(), from, colours.getLast(), to, false);

    for (int i = 1; i < colours.size() - 1; ++i)
        gradient.addColour (static_cast<double> (i) / static_cast<double> (colours.size() - 1), colours[i]);

    return gradient;
}

} // namespace brellis
