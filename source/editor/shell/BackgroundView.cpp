/*
 * Paints the cached layer as one fill in the background colour.
 */
#include "editor/shell/BackgroundView.h"

#include "editor/toolkit/Palette.h"

namespace brellis
{

void BackgroundView::paintLayer (juce::Graphics& g)
{
    g.fillAll (Palette::background());
}

} // namespace brellis
