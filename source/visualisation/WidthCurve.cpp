#include "visualisation/WidthCurve.h"

#include "visualisation/AnalyzerBins.h"
#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/VisualisationColours.h"

#include <cmath>
#include <limits>

namespace brellis
{

WidthCurve::WidthCurve (SpectrumProviderWithPublisher& sideSpectrum, CurrentTimeProvider currentTimeProvider)
    : kernel (sideSpectrum, std::move (currentTimeProvider))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

juce::Colour WidthCurve::lineColour()
{
    return VisualisationColours::primaryLight;
}

void WidthCurve::resized()
{
    sizeChanged = true;
}

void WidthCurve::buildPoints()
{
    points.clear();

    if (! kernel.isActive())
        return;

    kernel.readFirstChannel (levels);
    const auto binSize = static_cast<int> (levels.size());
    const auto rate = kernel.sampleRate().value_or (AnalyzerBins::fallbackSampleRate);

    if (rate != xPositionsSampleRate || static_cast<int> (xPositions.size()) != binSize)
    {
        xPositions = FreqsToRelativePosition::convert (AnalyzerBins::centerFreqs (rate, binSize));
        xPositionsSampleRate = rate;
    }

    const DecibelsToRelativePositions scale;
    const auto width = static_cast<float> (getWidth()), height = static_cast<float> (getHeight());
    const auto range = scale.maxDecibel() - scale.minDecibel();
    constexpr auto gap = std::numeric_limits<float>::quiet_NaN();

    // One point per bin while bins are wider than a pixel; above that, the loudest bin of
    // each pixel column, which is what a line through all of them would show.
    auto column = std::numeric_limits<int>::min();

    for (int k = 1; k < binSize; ++k)
    {
        const auto x = xPositions[static_cast<size_t> (k)] * width;

        if (x < -width || x > 2.0f * width)
            continue;

        const auto dB = levels[static_cast<size_t> (k)];
        const auto silent = std::isnan (dB) || dB <= scale.minDecibel();
        const auto y = silent ? gap : (scale.maxDecibel() - juce::jmin (dB, scale.maxDecibel())) / range * height;
        const auto thisColumn = static_cast<int> (std::floor (x));

        if (thisColumn == column && ! points.empty())
        {
            auto& last = points.back();

            if (std::isnan (last.y) || (! std::isnan (y) && y < last.y))
                last.y = y;
        }
        else
        {
            points.push_back ({ x, y });
            column = thisColumn;
        }
    }
}

bool WidthCurve::update()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;

    buildPoints();

    const auto same = ! sizeChanged && points.size() == previousPoints.size()
                      && std::equal (points.begin(), points.end(), previousPoints.begin(),
                                     [] (auto a, auto b) { return a.x == b.x && (a.y == b.y || (std::isnan (a.y) && std::isnan (b.y))); });

    if (same)
        return false;

    sizeChanged = false;
    std::swap (points, previousPoints);

    path.clear();
    auto drawing = false;

    for (const auto& p : previousPoints)
    {
        if (std::isnan (p.y))
        {
            drawing = false;
            continue;
        }

        if (drawing)
            path.lineTo (p);
        else
            path.startNewSubPath (p);

        drawing = true;
    }

    const auto margin = static_cast<int> (std::ceil (lineThickness)) + 1;
    const auto newArea = path.isEmpty() ? juce::Rectangle<int>()
                                        : path.getBounds().getSmallestIntegerContainer().expanded (margin).getIntersection (getLocalBounds());
    const auto dirty = newArea.isEmpty() ? pathArea : (pathArea.isEmpty() ? newArea : newArea.getUnion (pathArea));
    pathArea = newArea;

    if (! dirty.isEmpty())
        repaint (dirty);

    return true;
}

void WidthCurve::paint (juce::Graphics& g)
{
    if (path.isEmpty())
        return;

    g.setColour (lineColour());
    g.strokePath (path, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace brellis
