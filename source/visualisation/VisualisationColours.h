#pragma once

#include <juce_graphics/juce_graphics.h>

namespace brellis::VisualisationColours
{

/** The platform gray of grid lines and tick labels. */
inline const juce::Colour systemGray { 0xff8e8e93 };
/** The platform red of a peak readout at or above 0 dB. */
inline const juce::Colour systemRed { 0xffff3b30 };
inline const juce::Colour lightGray { 0xffcccccc };
/** What a display card is filled with beneath the plot. */
inline const juce::Colour cardBackground { 0xff2a292f };
inline const juce::Colour meterBackground { 0xff191919 };
inline const juce::Colour orangeLight { 0xffffb341 };
inline const juce::Colour orangeDark { 0xffdb5c5c };
/** The palette's primary light: the width curve. */
inline const juce::Colour primaryLight { 0xff70ffdd };

} // namespace brellis::VisualisationColours
