#include "editor/toolkit/CachedLayer.h"

namespace brellis
{

CachedLayer::CachedLayer()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void CachedLayer::paint (juce::Graphics& g)
{
    ++numPaints;
    paintLayer (g);
}

} // namespace brellis
