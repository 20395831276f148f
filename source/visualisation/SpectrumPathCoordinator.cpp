/*
 * Turns a spectrum source's first-channel levels into relative heights and its bins' centre
 * frequencies into relative x positions, kept in a buffer set made for one bin count, and draws
 * them as a line strip or, in fill mode, column by column into a pass that keeps its pixels
 * between frames. prepareFrame must run before draw: it rebuilds the buffers when the bin count
 * changes, refills them and reports whether the heights or the pass size moved. previousY,
 * xPositions and the cached sample rate carry over between frames and are reset when the source or
 * the buffers change. drawFill keeps row colours and per-column coverage across frames so that it
 * rewrites only the rows that changed.
 */
#include "visualisation/SpectrumPathCoordinator.h"

#include "visualisation/AnalyzerBins.h"
#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"

#include <algorithm>
#include <cmath>

namespace brellis
{

// A negative bin count becomes zero, which leaves every per-bin buffer empty. The vertex buffer
// holds 2 x subdivideLevel x binSize vertices, at least the 2 x (subdivideLevel x (binSize - 1) +
// 1) that numVertices asks for. Colour, level, mode and resolution are one-element arrays, and the
// resolution stays 1 x 1 until getResourceBufferData writes the pass size.
SpectrumPathRenderResourceBuffers::SpectrumPathRenderResourceBuffers (int bins, int subdivideLevel, RenderGradient g,
                                                                      SpectrumAnalyzerDrawMode mode)
    : binSize (std::max (0, bins)),
      vertexPositionBuffer (static_cast<std::size_t> (2 * subdivideLevel * binSize), ClipVertex {}),
      yPositionBuffer (static_cast<std::size_t> (binSize), 0.0f),
      xPositionBuffer (static_cast<std::size_t> (binSize), 0.0f),
      subdivideLevelBuffer (1, subdivideLevel),
      startColorBuffer (1, g.startColorAsArray()),
      endColorBuffer (1, g.endColorAsArray()),
      drawModeBuffer (1, static_cast<int> (mode)),
      resolutionBuffer (std::vector<float> { 1.0f, 1.0f })
{
}

// The source pointer and levels reader are set first; the buffers are then sized from the source's
// current bin count.
SpectrumPathCoordinator::SpectrumPathCoordinator (SpectrumProvider& source, SpectrumAnalyzerDrawMode mode, RenderGradient g)
    : drawMode (mode), gradient (g)
{
    setSpectrumProvider (source);
    rebuildBuffers (source.binSize());
}

void SpectrumPathCoordinator::setSpectrumProvider (SpectrumProvider& newSource)
{
    spectrumProvider = &newSource;
    // Null when the source is not a SpectrumLevelsReader; getResourceBufferData then falls back to
    // readSpectrum() and takes that frame's first channel.
    levelsReader = dynamic_cast<const SpectrumLevelsReader*> (&newSource);
    previousY.clear(); // the next frame draws
}

void SpectrumPathCoordinator::rebuildBuffers (int binSize)
{
    resourceBuffers = std::make_unique<SpectrumPathRenderResourceBuffers> (binSize, subdivisionLevel, gradient, drawMode);
    // Zeroing the cached rate makes the next frame work out the x positions again for the new
    // buffers.
    xPositionsSampleRate = 0.0;
    previousY.clear();
}

void SpectrumPathCoordinator::getResourceBufferData (int pixelWidth, int pixelHeight)
{
    auto& buffers = *resourceBuffers;
    const auto binSize = static_cast<std::size_t> (buffers.binSize);

    // Heights: the first channel's levels on the spectrum's level scale. An inactive
    // source shows no curve: every bin on the bottom edge.
    if (spectrumProvider->isActive())
    {
        // A levels reader fills levels in place. Otherwise the frame's first channel is moved in.
        // An empty frame leaves no levels, so every bin falls to the bottom edge.
        if (levelsReader != nullptr)
            levelsReader->readFirstChannel (levels);
        else if (auto frame = spectrumProvider->readSpectrum(); ! frame.empty())
            levels = std::move (frame.front());
        else
            levels.clear();
    }
    else
    {
        // With levels empty, the loop below gives every bin the bottom value.
        levels.clear();
    }

    const DecibelsToRelativePositions scale;
    const auto bottom = -std::numeric_limits<float>::infinity();

    // Bins past the end of a shorter levels read also take the bottom value.
    for (std::size_t i = 0; i < binSize; ++i)
    {
        // A level that is not a number (a broken frame) shows as silence.
        const auto dB = i < levels.size() && ! std::isnan (levels[i]) ? levels[i] : bottom;
        // y = (max - clamped dB) / (max - min): max dB maps to 0 (top), and min dB or lower maps
        // to 1 (bottom). -infinity also maps to 1 through the clamp. On a scale from -100 to 0 dB,
        // -25 dB would give 0.25.
        buffers.yPositionBuffer[i] = (scale.maxDecibel() - std::clamp (dB, scale.minDecibel(), scale.maxDecibel()))
                                     / (scale.maxDecibel() - scale.minDecibel());
    }

    // Positions: the bins' centre frequencies, worked out again only when the rate changes.
    const auto sampleRate = spectrumProvider->sampleRate().value_or (AnalyzerBins::fallbackSampleRate);

    // The positions are also recomputed when their count differs from the bin count, as it does
    // after a rebuild.
    if (sampleRate != xPositionsSampleRate || xPositions.size() != binSize)
    {
        xPositions = FreqsToRelativePosition::convert (AnalyzerBins::centerFreqs (sampleRate, buffers.binSize));
        xPositionsSampleRate = sampleRate;
    }

    // The cached positions are written into the buffer every frame, whether or not they were
    // recomputed.
    buffers.xPositionBuffer.update (xPositions);

    // Stored as floats; prepareFrame compares them with the last frame's size to spot a resized
    // pass.
    const float resolution[] { static_cast<float> (pixelWidth), static_cast<float> (pixelHeight) };
    buffers.resolutionBuffer.update (resolution);
}

// Returns false only when the pass size and every height exactly equal the last drawn frame;
// otherwise it records them and returns true. Because the comparison is exact, any change in a
// single level causes a redraw.
bool SpectrumPathCoordinator::prepareFrame (int pixelWidth, int pixelHeight)
{
    // Rebuilding clears previousY, so the frame after a bin-count change always reports a change.
    if (spectrumProvider->binSize() != resourceBuffers->binSize)
        rebuildBuffers (spectrumProvider->binSize()); // the buffers never grow: a new bin count gets new ones

    getResourceBufferData (pixelWidth, pixelHeight);

    const auto& buffers = *resourceBuffers;
    const auto y = buffers.yPositionBuffer.span();
    const auto sameSize = previousWidth == buffers.resolutionBuffer[0] && previousHeight == buffers.resolutionBuffer[1];

    // An empty previousY after a reset matches only an empty y. The frame therefore draws unless
    // there are no bins and the size is unchanged.
    if (sameSize && previousY.size() == y.size() && std::equal (y.begin(), y.end(), previousY.begin()))
        return false;

    previousY.assign (y.begin(), y.end());
    previousWidth = buffers.resolutionBuffer[0];
    previousHeight = buffers.resolutionBuffer[1];
    return true;
}

// Reads only the buffers that prepareFrame filled. Fill mode hands over to drawFill. Line mode
// computes the vertices again on every call and rasterises them as a line strip.
void SpectrumPathCoordinator::draw (RenderPass& pass)
{
    auto& buffers = *resourceBuffers;
    const auto x = buffers.xPositionBuffer.span();
    const auto y = buffers.yPositionBuffer.span();
    const auto start = buffers.startColorBuffer[0];
    const auto end = buffers.endColorBuffer[0];
    const auto height = buffers.resolutionBuffer[1];
    const auto level = buffers.subdivideLevelBuffer[0];

    // The x coordinate is ignored: the colour depends only on the pixel row, measured against the
    // stored height.
    const auto fragment = [start, end, height] (float, float pixelY) noexcept
    {
        return SpectrumPathSteps::fragment (pixelY, height, start, end);
    };

    if (static_cast<SpectrumAnalyzerDrawMode> (buffers.drawModeBuffer[0]) == SpectrumAnalyzerDrawMode::fill)
    {
        drawFill (pass);
        return;
    }

    const auto count = static_cast<std::size_t> (getNumVertices());
    // The count is capped at the buffer's size. getNumVertices uses subdivisionLevel, the same
    // level the buffers were built with.
    auto vertices = std::span<ClipVertex> (buffers.vertexPositionBuffer.data(), std::min (count, buffers.vertexPositionBuffer.numElements()));
    // Line mode is passed so that each lower vertex coincides with its upper one.
    SpectrumPathSteps::writeVertices (x, y, level, SpectrumAnalyzerDrawMode::line, vertices);
    Rasteriser::drawLineStrip (vertices, pass, fragment);
}

// The pass keeps its pixels between frames, so each column changes only between its old and new
// first covered row. For example, a column once covered from row 40 and now from row 25 gets rows
// 25 to 39 set. If it is now covered from row 60, rows 40 to 59 are cleared.
void SpectrumPathCoordinator::drawFill (RenderPass& pass)
{
    const auto& buffers = *resourceBuffers;
    const auto width = pass.getWidth(), height = pass.getHeight();
    const auto resolutionHeight = buffers.resolutionBuffer[1];

    // The fragment depends on the row alone: its colour over the cleared pass, per row.
    const auto coloursChanged = rowColours.size() != static_cast<std::size_t> (height) || rowColoursHeight != resolutionHeight;

    // Each row's colour is the fragment at the row's centre (row + 0.5) blended over opaque black.
    // It is recomputed only when the pass height or the stored height changes.
    if (coloursChanged)
    {
        const auto start = buffers.startColorBuffer[0], end = buffers.endColorBuffer[0];
        rowColours.resize (static_cast<std::size_t> (height));

        for (int row = 0; row < height; ++row)
            rowColours[static_cast<std::size_t> (row)] = RenderPass::blended ({ 0, 0, 0, 255 },
                SpectrumPathSteps::fragment (static_cast<float> (row) + 0.5f, resolutionHeight, start, end));

        rowColoursHeight = resolutionHeight;
    }

    if (pass.isFresh())
    {
        // A start row equal to the height means no row of the column is covered.
        coveredFrom.assign (static_cast<std::size_t> (width), height); // nothing drawn yet
    }
    else if (coloursChanged || coveredFrom.size() != static_cast<std::size_t> (width))
    {
        // What the pass holds was drawn otherwise: start again from a cleared pass.
        for (int column = 0; column < width; ++column)
            pass.clearColumnRows (column, 0, height);

        coveredFrom.assign (static_cast<std::size_t> (width), height);
    }

    // The reducer turns the strip into per-column coverage for this pass width.
    reducer.reduce (buffers.xPositionBuffer.span(), buffers.yPositionBuffer.span(), buffers.subdivideLevelBuffer[0], width);

    for (int column = 0; column < width; ++column)
    {
        auto& was = coveredFrom[static_cast<std::size_t> (column)];
        const auto from = reducer.firstCoveredRow (column, height);

        if (from < was)
            pass.setColumnRows (column, from, was, rowColours.data());
        else if (from > was)
            pass.clearColumnRows (column, was, from);

        // The new first row becomes the baseline that the next frame compares against.
        was = from;
    }
}

} // namespace brellis
