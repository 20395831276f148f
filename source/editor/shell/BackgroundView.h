#pragma once

#include "editor/toolkit/CachedLayer.h"

namespace brellis
{

/** The editor's background colour over the whole editor. */
class BackgroundView : public CachedLayer
{
public:
    BackgroundView() { setOpaque (true); }

private:
    void paintLayer (juce::Graphics&) override;
};

} // namespace brellis
