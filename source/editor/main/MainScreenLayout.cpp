/*
 * Computes the main screen's rectangles from the window bounds and the parameter card's size:
 * margins first, then the header strip, then an optional split for the meter card, then the
 * spectrum and parameter cards stacked in the left column.
 */
#include "editor/main/MainScreenLayout.h"

namespace brellis
{

MainScreenLayout MainScreenLayout::compute (juce::Rectangle<float> bounds, juce::Point<float> parameterCardSize)
{
    MainScreenLayout layout;
    layout.vPad = vPadFor (bounds.getHeight());
    layout.hPad = hPadFor (bounds.getWidth());

    auto content = bounds.reduced (layout.hPad, layout.vPad);

    // With a height of 500, vPad is 25, so the header takes 20 and another 25 follows before the
    // row.
    if (bounds.getHeight() > headerMinHeightExclusive)
    {
        layout.header = content.removeFromTop (headerHeight);
        content.removeFromTop (layout.vPad);
    }

    layout.mainRow = content;
    layout.leftColumn = content;

    if (bounds.getWidth() > meterMinWidthExclusive)
    {
        layout.leftColumn = content.withWidth (spectrumCardWidth);
        layout.levelMeterCard = content.withTrimmedLeft (spectrumCardWidth + minSpacing);
    }

    const auto& column = layout.leftColumn;
    // The spectrum card takes what the parameter card and the gap leave: a column of 400 with a
    // card of 300 gives 82, clamped at 0.
    const auto spectrumHeight = juce::jmax (0.0f, column.getHeight() - minSpacing - parameterCardSize.y);

    layout.spectrumCard = { column.getCentreX() - spectrumCardWidth * 0.5f, column.getY(), spectrumCardWidth, spectrumHeight };
    layout.parameterCard = { column.getCentreX() - parameterCardSize.x * 0.5f, column.getBottom() - parameterCardSize.y,
                             parameterCardSize.x, parameterCardSize.y };
    return layout;
}

} // namespace brellis
