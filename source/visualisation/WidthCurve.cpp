/*
 * Draws a line through the first-channel levels of a side spectrum into its own ARGB image at the
 * display's pixel scale, and lays only the bands of that image the line covers. update builds one
 * point per bin or pixel column, compares them with the last frame, swaps them in, redraws the
 * image and repaints only the bands that changed. drawLine erases just the pixels the previous
 * line touched, using columnRows. It then covers each segment's rows with anti-aliased coverage
 * and, when an enabled light is set, passes each covered pixel through preLit with the light's
 * image. Silent bins become NaN heights, which break the line. paint picks up the pixel scale that
 * the next update draws at.
 */
#include "visualisation/WidthCurve.h"

#include "visualisation/AnalyzerBins.h"
#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/ImageTiles.h"
#include "visualisation/VisualisationColours.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace brellis
{

namespace
{
    // NaN never equals NaN, so two silent points need this check; without it, every frame with a
    // gap would count as changed.
    bool sameY (juce::Point<float> a, juce::Point<float> b)
    {
        return a.y == b.y || (std::isnan (a.y) && std::isnan (b.y));
    }
} // namespace

WidthCurve::WidthCurve (SpectrumProviderWithPublisher& sideSpectrum, CurrentTimeProvider currentTimeProvider)
    : kernel (sideSpectrum, std::move (currentTimeProvider))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

WidthCurve::~WidthCurve()
{
    // Detaches the listener so the light can no longer call into a destroyed curve.
    setLight (nullptr);
}

void WidthCurve::setLight (Light* newLight)
{
    if (light == newLight)
        return;

    if (light != nullptr)
        light->removeListener (*this);

    light = newLight;

    if (light != nullptr)
        light->addListener (*this);

    lightChanged();
}

void WidthCurve::lightChanged()
{
    // An empty light image has width 0, which forces drawLine to render the light again.
    lightImage = {};

    // The line is redrawn only once an image exists, that is after the first draw.
    if (image.isValid())
    {
        drawLine();
        repaint();
    }
}

juce::Colour WidthCurve::lineColour()
{
    return VisualisationColours::primaryLight;
}

void WidthCurve::resized()
{
    // Makes the next update repaint everything; drawLine creates a new image when the pixel size
    // differs.
    sizeChanged = true;
}

void WidthCurve::buildPoints (std::vector<juce::Point<float>>& points)
{
    points.clear();

    // An inactive kernel yields no points, so no line is drawn.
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

    // Starts at bin 1: bin 0 gets no point.
    for (int k = 1; k < binSize; ++k)
    {
        const auto x = xPositions[static_cast<size_t> (k)] * width;
        const auto dB = levels[static_cast<size_t> (k)];
        const auto silent = std::isnan (dB) || dB <= scale.minDecibel();
        // y is measured in component pixels. Levels above the maximum clamp to the top; levels at
        // or below the minimum, or NaN, become a gap.
        const auto y = silent ? gap : (scale.maxDecibel() - juce::jmin (dB, scale.maxDecibel())) / range * height;
        const auto thisColumn = static_cast<int> (std::floor (x));

        // Within one column the point keeps the first bin's x and the smallest y, the loudest. A
        // gap is replaced by any value, but a value is never replaced by a gap. For example, ys of
        // 30, NaN and 22 in one column leave 22.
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
    // A component with no area builds nothing and asks for no repaint.
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;

    buildPoints (next);

    const auto same = ! sizeChanged && next.size() == current.size()
                      && std::equal (next.begin(), next.end(), current.begin(), [] (auto a, auto b) { return a.x == b.x && sameY (a, b); });

    if (same)
        return false;

    repaintAreas.clear();

    // A different point count shifts the indices, so a pair-by-pair comparison would not hold; the
    // whole component is repainted instead.
    if (sizeChanged || next.size() != current.size())
        repaintAreas.push_back (getLocalBounds());
    else
        gatherRepaintAreas (current, next);

    sizeChanged = false;
    // current now holds the new points, and next keeps the old vector for reuse.
    std::swap (current, next);
    drawLine();

    for (const auto& area : repaintAreas)
        repaint (area);

    return true;
}

void WidthCurve::gatherRepaintAreas (const std::vector<juce::Point<float>>& before, const std::vector<juce::Point<float>>& after)
{
    // The bands are those of the spectrum beneath, repaintBandWidth physical pixels wide, so
    // that the curve's area in a band and the spectrum's join into one rectangle.
    const auto bandWidth = static_cast<float> (repaintBandWidth) / pixelScale;
    // Bands are measured in logical pixels: repaintBandWidth physical pixels divided by the scale.
    const auto numBands = static_cast<int> (std::ceil (static_cast<float> (getWidth()) / bandWidth));
    bands.assign (static_cast<size_t> (numBands), {});
    // The margin takes in the line's thickness plus one pixel of anti-aliasing.
    const auto margin = std::ceil (lineThickness) + 1.0f;
    const auto bounds = getLocalBounds().toFloat();

    const auto addSegment = [&] (juce::Point<float> a, juce::Point<float> b)
    {
        if (std::isnan (a.y) && std::isnan (b.y))
            return;

        // A segment with one end silent is not drawn, but its other end is a point of the line.
        const auto top = std::isnan (a.y) ? b.y : (std::isnan (b.y) ? a.y : juce::jmin (a.y, b.y));
        const auto bottom = std::isnan (a.y) ? b.y : (std::isnan (b.y) ? a.y : juce::jmax (a.y, b.y));
        const auto box = juce::Rectangle<float>::leftTopRightBottom (a.x - margin, top - margin, b.x + margin, bottom + margin)
                             .getIntersection (bounds);

        if (box.isEmpty())
            return;

        // The box is split across the bands it touches. Each band keeps the union of its pieces,
        // so there is at most one rectangle per band.
        const auto firstBand = juce::jmax (0, static_cast<int> (box.getX() / bandWidth));
        const auto lastBand = juce::jmin (numBands - 1, static_cast<int> (box.getRight() / bandWidth));

        for (auto band = firstBand; band <= lastBand; ++band)
        {
            const auto part = box.getIntersection ({ static_cast<float> (band) * bandWidth, 0.0f, bandWidth, bounds.getHeight() });
            auto& area = bands[static_cast<size_t> (band)];

            if (! part.isEmpty())
                area = area.isEmpty() ? part : area.getUnion (part);
        }
    };

    // This relies on before and after being the same size, which update ensures by calling here
    // only then.
    for (size_t i = 0; i + 1 < after.size(); ++i)
    {
        // A segment is skipped only when both of its ends keep their heights. Otherwise the old
        // segment is added so it gets erased, and the new one so it gets drawn.
        if (sameY (before[i], after[i]) && sameY (before[i + 1], after[i + 1]))
            continue;

        addSegment (before[i], before[i + 1]);
        addSegment (after[i], after[i + 1]);
    }

    for (const auto& area : bands)
        if (! area.isEmpty())
            repaintAreas.push_back (area.getSmallestIntegerContainer().getIntersection (getLocalBounds()));
}

void WidthCurve::drawLine()
{
    // At least 1 x 1 physical pixel.
    const auto pixelWidth = juce::jmax (1, juce::roundToInt (static_cast<float> (getWidth()) * pixelScale));
    const auto pixelHeight = juce::jmax (1, juce::roundToInt (static_cast<float> (getHeight()) * pixelScale));

    const auto fresh = image.getWidth() != pixelWidth || image.getHeight() != pixelHeight;

    if (fresh)
        image = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true);

    // Records the scale the image was drawn at, so paint maps it back correctly even after
    // pixelScale changes.
    imageScale = pixelScale;
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    // Only the pixels the last line covered hold anything.
    if (! fresh && static_cast<int> (columnRows.size()) == pixelWidth)
    {
        for (int column = 0; column < pixelWidth; ++column)
        {
            const auto rows = columnRows[static_cast<size_t> (column)];

            for (auto row = juce::jmax (0, rows.first); row <= juce::jmin (pixelHeight - 1, rows.second); ++row)
                std::memset (pixels.getPixelPointer (column, row), 0, sizeof (juce::PixelARGB));
        }
    }

    // An empty row range; paint lays nothing while the last row is before the first.
    drawnFirstRow = pixelHeight;
    drawnLastRow = -1;

    // The line's colour at every coverage, premultiplied.
    std::array<juce::PixelARGB, 256> shades;
    // The table is indexed by coverage times 255, rounded.
    for (size_t alpha = 0; alpha < shades.size(); ++alpha)
        shades[alpha] = lineColour().withMultipliedAlpha (static_cast<float> (alpha) / 255.0f).getPixelARGB();

    // Half the thickness, in physical pixels.
    const auto halfThickness = 0.5f * lineThickness * pixelScale;

    // Over the lit spectrum, the line's pixels as they look beneath the light.
    const auto lit = light != nullptr && light->isEnabled();

    if (lit)
    {
        const auto origin = light->originOf (*this);

        // The cached light image is reused until the size, the scale or the light's origin
        // changes.
        if (lightImage.getWidth() != pixelWidth || lightImage.getHeight() != pixelHeight || lightScale != pixelScale || lightOrigin != origin)
        {
            lightImage = light->render (*this, pixelWidth, pixelHeight, pixelScale);
            lightScale = pixelScale;
            lightOrigin = origin;
        }
    }

    // The rows each column's segments cover, to light each covered pixel once at the end.
    columnRows.assign (static_cast<size_t> (pixelWidth), { pixelHeight, -1 });

    // Each segment covers, in every pixel column it crosses, the rows between its heights at
    // the column's edges, widened by half the line's thickness; the coverage of a pixel is
    // the part of its row inside that span, and where segments meet the larger one counts.
    const auto cover = [&] (int column, float top, float bottom)
    {
        if (column < 0 || column >= pixelWidth)
            return;

        top -= halfThickness;
        bottom += halfThickness;
        const auto first = juce::jmax (0, static_cast<int> (std::floor (top)));
        const auto last = juce::jmin (pixelHeight - 1, static_cast<int> (std::floor (bottom)));
        drawnFirstRow = juce::jmin (drawnFirstRow, first);
        drawnLastRow = juce::jmax (drawnLastRow, last);
        auto& rows = columnRows[static_cast<size_t> (column)];
        rows = { juce::jmin (rows.first, first), juce::jmax (rows.second, last) };

        for (auto row = first; row <= last; ++row)
        {
            // The coverage is the part of the row inside [top, bottom]. With top 10.3 and bottom
            // 11.6, row 10 gets 0.7 and row 11 gets 0.6.
            const auto coverage = juce::jlimit (0.0f, 1.0f, juce::jmin (bottom, static_cast<float> (row + 1)) - juce::jmax (top, static_cast<float> (row)));
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
            const auto& shade = shades[static_cast<size_t> (juce::roundToInt (coverage * 255.0f))];

            // Only the higher alpha is kept, so shades are never blended on top of each other.
            if (shade.getAlpha() > pixel->getAlpha())
                *pixel = shade;
        }
    };

    for (size_t i = 0; i + 1 < current.size(); ++i)
    {
        // Points are scaled from logical to physical pixels.
        auto a = current[i] * pixelScale, b = current[i + 1] * pixelScale;

        // Segments touching a gap, and segments that do not move to the right, are not drawn.
        if (std::isnan (a.y) || std::isnan (b.y) || b.x <= a.x)
            continue;

        const auto slope = (b.y - a.y) / (b.x - a.x);
        const auto firstColumn = juce::jmax (0, static_cast<int> (std::floor (a.x)));
        const auto lastColumn = juce::jmin (pixelWidth - 1, static_cast<int> (std::floor (b.x)));

        for (auto column = firstColumn; column <= lastColumn; ++column)
        {
            // The segment is clipped to the column; y0 and y1 are its heights at the clipped
            // edges.
            const auto left = juce::jmax (a.x, static_cast<float> (column));
            const auto right = juce::jmin (b.x, static_cast<float> (column + 1));
            const auto y0 = a.y + slope * (left - a.x), y1 = a.y + slope * (right - a.x);
            cover (column, juce::jmin (y0, y1), juce::jmax (y0, y1));
        }
    }

    if (! lit)
        return;

    // When lit, lightImage has exactly this pixel size, which the check above ensured.
    const juce::Image::BitmapData lights (lightImage, 0, 0, pixelWidth, pixelHeight);

    for (int column = 0; column < pixelWidth; ++column)
    {
        const auto rows = columnRows[static_cast<size_t> (column)];

        for (auto row = rows.first; row <= rows.second; ++row)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));

            // Only pixels with some coverage are lit; the rows come from columnRows, which cover
            // already clamped to the image.
            if (pixel->getAlpha() != 0)
                *pixel = preLit (*pixel, *reinterpret_cast<const juce::PixelARGB*> (lights.getPixelPointer (column, row)));
        }
    }
}

void WidthCurve::paint (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // A new scale sets sizeChanged, so the next update redraws the image and repaints the whole
    // component.
    if (scale != pixelScale)
    {
        // Drawn again at the new scale on the next frame; meanwhile the old image, scaled.
        pixelScale = scale;
        sizeChanged = true;
    }

    // Nothing was drawn, so nothing is laid.
    if (! image.isValid() || drawnLastRow < drawnFirstRow)
        return;

    // Only where the line is: in each band of columns, the rows its line covers there. The
    // rest of the image is clear, and laying clear pixels costs as much as laying the line's.
    const auto area = image.getBounds().toFloat().transformedBy (juce::AffineTransform::scale (1.0f / imageScale));
    const auto width = image.getWidth();

    // When columnRows does not match the image width, one span of the drawn rows is laid across
    // all columns.
    if (static_cast<int> (columnRows.size()) != width)
    {
        drawImageInTiles (g, image, area, { 0, drawnFirstRow, width, drawnLastRow + 1 - drawnFirstRow });
        return;
    }

    // Each band lays only the union of the rows its columns cover, and empty bands are skipped.
    for (int band = 0; band < width; band += repaintBandWidth)
    {
        auto first = image.getHeight(), last = -1;

        for (int column = band; column < juce::jmin (width, band + repaintBandWidth); ++column)
        {
            first = juce::jmin (first, columnRows[static_cast<size_t> (column)].first);
            last = juce::jmax (last, columnRows[static_cast<size_t> (column)].second);
        }

        if (first <= last)
            drawImageInTiles (g, image, area, { band, first, juce::jmin (repaintBandWidth, width - band), last + 1 - first });
    }
}

} // namespace brellis
