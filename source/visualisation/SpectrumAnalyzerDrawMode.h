#pragma once

namespace brellis
{

/** How the spectrum curve is drawn: the area under it filled, or the curve alone. */
enum class SpectrumAnalyzerDrawMode : int
{
    fill = 0,
    line = 1
};

} // namespace brellis
