/*
 * Turns the provider's decibel levels into bar heights and draws them into a software render pass,
 * one column at a time. prepareFrame() reads the levels, stores the heights in the render buffers
 * and reports whether anything changed since the last drawn frame. draw() then reads those buffers
 * through fragmentInputs(). In each column it repaints only the rows a changed value can reach,
 * and it remembers what it drew for the next pass.
 */
#include "visualisation/LevelMeterCoordinator.h"

#include "visualisation/DecibelScales.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brellis::LevelMeter
{

// Sets up a quad over the whole clip space with matching texture coordinates, per-channel buffers
// of n zeros (a negative n counts as 0), and one-element buffers for the count, colours and 0 dB
// position.
RenderResourceBuffers::RenderResourceBuffers (int n)
    : vertexPositionBuffer (std::vector<ClipVertex> { { -1.0f, -1.0f, 0.0f, 1.0f }, { 1.0f, -1.0f, 0.0f, 1.0f },
                                                      { -1.0f, 1.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f, 1.0f } }),
      texCoordBuffer (std::vector<std::array<float, 2>> { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } }),
      peakHeightsBuffer (static_cast<std::size_t> (std::max (0, n)), 0.0f),
      rmsHeightsBuffer (static_cast<std::size_t> (std::max (0, n)), 0.0f),
      peakHoldHeightsBuffer (static_cast<std::size_t> (std::max (0, n)), 0.0f),
      numChannelsBuffer (1, std::max (0, n)),
      numChannels (std::max (0, n)),
      startColorOfNegativeAreaBuffer (1, startColorOfNegativeArea),
      endColorOfNegativeAreaBuffer (1, endColorOfNegativeArea),
      startColorOfPositiveAreaBuffer (1, startColorOfPositiveArea),
      endColorOfPositiveAreaBuffer (1, endColorOfPositiveArea),
      zeroDBRelativePositionBuffer (1, static_cast<float> (LevelMeterDecibelsToRelativePositions().convert (0.0f)))
{
}

bool RenderResourceBuffers::update (std::span<const float> peaks, std::span<const float> rms, std::span<const float> holds)
{
    const auto n = static_cast<std::size_t> (numChannels);

    // A length mismatch leaves every buffer as it was.
    if (peaks.size() != n || rms.size() != n || holds.size() != n)
        return false;

    peakHeightsBuffer.update (peaks);
    rmsHeightsBuffer.update (rms);
    peakHoldHeightsBuffer.update (holds);
    numChannelsBuffer.update (static_cast<int> (peaks.size()));
    return true;
}

FragmentInputs RenderResourceBuffers::fragmentInputs() const noexcept
{
    // The count is capped by numChannels, the per-channel buffers' length, so a fragment never
    // reads past them.
    return { peakHeightsBuffer.data(), rmsHeightsBuffer.data(), peakHoldHeightsBuffer.data(),
             std::min (numChannelsBuffer[0], numChannels), zeroDBRelativePositionBuffer[0],
             startColorOfNegativeAreaBuffer[0], endColorOfNegativeAreaBuffer[0],
             startColorOfPositiveAreaBuffer[0], endColorOfPositiveAreaBuffer[0] };
}

Coordinator::Coordinator (const LevelsProvider& source, int n)
    : renderResources (n), levelsProvider (source), numChannels (std::max (0, n))
{
}

float Coordinator::heightForLevel (float decibels) noexcept
{
    // The meter scale: clamp to [-60, +12], (12 - dB) / 72, then to the power 0.8.
    constexpr float top = 12.0f, bottom = -60.0f, exponent = LevelMeterDecibelsToRelativePositions::exponent;
    // NaN is drawn as silence. The result runs from 0 at +12 dB to 1 at -60 dB; for example, -24
    // dB gives 0.5^0.8, about 0.57.
    const auto dB = std::isnan (decibels) ? bottom : std::clamp (decibels, bottom, top);
    return std::pow ((top - dB) / (top - bottom), exponent);
}

bool Coordinator::prepareFrame (int pixelWidth, int pixelHeight)
{
    levelsProvider.readLevelsDB (peaksDB, rmsDB, holdsDB);

    const auto toHeights = [] (const std::vector<float>& levels, std::vector<float>& heights)
    {
        heights.resize (levels.size());
        std::transform (levels.begin(), levels.end(), heights.begin(), heightForLevel);
    };

    toHeights (peaksDB, peakHeights);
    toHeights (rmsDB, rmsHeights);
    toHeights (holdsDB, holdHeights);

    if (! renderResources.update (peakHeights, rmsHeights, holdHeights))
        return false; // the meter is about to be rebuilt for another channel count

    // lastDrawn holds the peaks, RMS values and holds end to end, for example [p0, p1, r0, r1, h0,
    // h1] for two channels. Its size is checked first so the comparisons stay in range.
    const auto unchanged = pixelWidth == lastWidth && pixelHeight == lastHeight
                           && lastDrawn.size() == 3 * peakHeights.size()
                           && std::equal (peakHeights.begin(), peakHeights.end(), lastDrawn.begin())
                           && std::equal (rmsHeights.begin(), rmsHeights.end(), lastDrawn.begin() + static_cast<long> (peakHeights.size()))
                           && std::equal (holdHeights.begin(), holdHeights.end(), lastDrawn.begin() + static_cast<long> (2 * peakHeights.size()));

    if (unchanged)
        return false;

    lastDrawn.resize (3 * peakHeights.size());
    std::copy (peakHeights.begin(), peakHeights.end(), lastDrawn.begin());
    std::copy (rmsHeights.begin(), rmsHeights.end(), lastDrawn.begin() + static_cast<long> (peakHeights.size()));
    std::copy (holdHeights.begin(), holdHeights.end(), lastDrawn.begin() + static_cast<long> (2 * peakHeights.size()));
    lastWidth = pixelWidth;
    lastHeight = pixelHeight;
    return true;
}

void Coordinator::draw (RenderPass& pass)
{
    const auto inputs = renderResources.fragmentInputs();
    const auto width = pass.getWidth(), height = pass.getHeight();

    if (width <= 0 || height <= 0)
        return;

    const auto n = static_cast<std::size_t> (std::max (0, inputs.numChannels));
    // Every row is drawn when the pass is fresh or the channel count differs from the last pass's;
    // otherwise only the rows near changed values are drawn.
    const auto all = pass.isFresh() || passPeaks.size() != n || passRms.size() != n || passHolds.size() != n;
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    columnColours.resize (static_cast<std::size_t> (height));

    for (int x = 0; x < width; ++x)
    {
        // The quad's fragment coordinates: the pixel centre over the size.
        const auto u = (static_cast<float> (x) + 0.5f) / w;
        auto from = 0, to = height;

        // With no channels, the column is redrawn whole.
        if (! all && n > 0)
        {
            // Example: with 2 channels and 16 columns, column 3 has u = 3.5 / 16 and belongs to
            // channel 0.
            const auto channel = static_cast<std::size_t> (
                std::clamp (static_cast<int> (std::floor (u * static_cast<float> (n))), 0, static_cast<int> (n) - 1));
            auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();

            // Widens [low, high] to cover both the old and new value of any level that changed;
            // the hold line also reaches its half-height on either side.
            const auto moved = [&low, &high] (float before, float now, float reach)
            {
                if (before != now)
                {
                    low = std::min ({ low, before - reach, now - reach });
                    high = std::max ({ high, before + reach, now + reach });
                }
            };
            moved (passPeaks[channel], inputs.peakHeights[channel], 0.0f);
            moved (passRms[channel], inputs.rmsHeights[channel], 0.0f);
            moved (passHolds[channel], inputs.peakHoldHeights[channel], Steps::holdLineHalfHeight);

            // Nothing changed in this channel, so the column is not handed to the pass at all.
            if (low > high)
                continue;

            // Rows whose centre (y + 0.5) / height lies in [low, high], with a row to spare.
            from = std::clamp (static_cast<int> (std::floor (low * h - 0.5f)) - 1, 0, height);
            // Example: low 0.25, high 0.5 and height 100 give rows 23 to 51.
            to = std::clamp (static_cast<int> (std::ceil (high * h - 0.5f)) + 2, 0, height);
        }

        // Each fragment is blended over opaque black.
        for (int y = from; y < to; ++y)
            columnColours[static_cast<std::size_t> (y)] = RenderPass::blended ({ 0, 0, 0, 255 },
                                                                               Steps::fragment (u, (static_cast<float> (y) + 0.5f) / h, inputs));

        pass.setColumnRows (x, from, to, columnColours.data());
    }

    // Recorded after every column, skipped ones included, as the baseline for the next pass.
    passPeaks.assign (inputs.peakHeights, inputs.peakHeights + n);
    passRms.assign (inputs.rmsHeights, inputs.rmsHeights + n);
    passHolds.assign (inputs.peakHoldHeights, inputs.peakHoldHeights + n);
}

} // namespace brellis::LevelMeter
