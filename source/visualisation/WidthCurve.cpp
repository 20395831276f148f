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

    const auto wholeArea = sizeChanged || points.size() != previousPoints.size();
    sizeChanged = false;
    std::swap (points, previousPoints); // previousPoints: the new line; points: the old one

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

    repaintAreas.clear();

    if (wholeArea)
        repaintAreas.push_back (getLocalBounds());
    else
        gatherRepaintAreas();

    for (const auto& area : repaintAreas)
        repaint (area);

    return true;
}

void WidthCurve::gatherRepaintAreas()
{
    // The old line is in points, the new one in previousPoints; both have the same columns.
    const auto& before = points;
    const auto& after = previousPoints;
    const auto numBands = (getWidth() + repaintBandWidth - 1) / repaintBandWidth;
    bands.assign (static_cast<size_t> (numBands), {});
    const auto margin = std::ceil (lineThickness) + 1.0f;

    const auto same = [] (juce::Point<float> a, juce::Point<float> b) { return a.y == b.y || (std::isnan (a.y) && std::isnan (b.y)); };

    const auto addSegment = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        if (std::isnan (a.y) && std::isnan (b.y))
            return;

        // A segment with one end silent is not drawn, but its other end is a point of the line.
        const auto top = std::isnan (a.y) ? b.y : (std::isnan (b.y) ? a.y : juce::jmin (a.y, b.y));
        const auto bottom = std::isnan (a.y) ? b.y : (std::isnan (b.y) ? a.y : juce::jmax (a.y, b.y));
        const auto box = juce::Rectangle<float>::leftTopRightBottom (a.x - margin, top - margin, b.x + margin, bottom + margin)
                             .getSmallestIntegerContainer()
                             .getIntersection (getLocalBounds());

        if (box.isEmpty())
            return;

        for (auto band = box.getX() / repaintBandWidth; band <= (box.getRight() - 1) / repaintBandWidth && band < numBands; ++band)
        {
            const auto column = juce::Rectangle<int> (band * repaintBandWidth, 0, repaintBandWidth, getHeight());
            auto& area = bands[static_cast<size_t> (band)];
            const auto part = box.getIntersection (column);
            area = area.isEmpty() ? part : area.getUnion (part);
        }
    };

    for (size_t i = 0; i + 1 < after.size(); ++i)
    {
        if (same (before[i], after[i]) && same (before[i + 1], after[i + 1]))
            continue;

        addSegment (before[i], before[i + 1]);
        addSegment (after[i], after[i + 1]);
    }

    for (const auto& area : bands)
        if (! area.isEmpty())
            repaintAreas.push_back (area);
}

void WidthCurve::paint (juce::Graphics& g)
{
    if (path.isEmpty())
        return;

    g.setColour (lineColour());
    g.strokePath (path, juce::PathStrokeType (lineThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace brellis
