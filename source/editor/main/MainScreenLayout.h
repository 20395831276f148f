#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace brellis
{

/** Where the main screen puts its parts for a size W × H: margins that grow with the
    window, the header only in windows taller than 420, the level-meter card only in
    windows wider than 799.

    The left column holds the spectrum card (618 wide) above the parameter card, with
    18 between them; the spectrum card takes the height the parameter card leaves. With
    the meter card the left column is as wide as the spectrum card and the meter card
    takes the rest of the row after a gap of 18; without it the left column takes the
    whole row and both cards are centred in it. */
struct MainScreenLayout
{
    static constexpr float vPadFactor = 0.05f;
    static constexpr float hPadFactor = 0.03f;
    static constexpr float padThreshold = 250.0f;
    static constexpr float smallPad = 4.0f;
    static constexpr float headerMinHeightExclusive = 420.0f;
    static constexpr float meterMinWidthExclusive = 799.0f;
    static constexpr float headerHeight = 20.0f;
    static constexpr float spectrumCardWidth = 618.0f;
    static constexpr float spectrumCardPadding = 18.0f;
    static constexpr float minSpacing = 18.0f;
    static constexpr float parameterCardPadding = 24.0f;
    static constexpr float levelMeterCardPadding = 18.0f;

    /** How far the spectrum and meter views reach into their cards' padding: room for the
        labels centred on the plot's and the bars' outer edges. */
    static constexpr int plotLabelOverhang = 12;

    float vPad = 0.0f;
    float hPad = 0.0f;
    std::optional<juce::Rectangle<float>> header;
    juce::Rectangle<float> mainRow;
    juce::Rectangle<float> leftColumn;
    juce::Rectangle<float> spectrumCard;
    juce::Rectangle<float> parameterCard;
    std::optional<juce::Rectangle<float>> levelMeterCard;

    /** The layout of an editor of the size, with a parameter card of the size given. */
    static MainScreenLayout compute (juce::Rectangle<float> bounds, juce::Point<float> parameterCardSize);

    static float vPadFor (float height) { return height > padThreshold ? vPadFactor * height : smallPad; }
    static float hPadFor (float width) { return width > padThreshold ? hPadFactor * width : smallPad; }
};

} // namespace brellis
