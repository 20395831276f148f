#pragma once

#include "analysis/LevelProviders.h"
#include "visualisation/LevelMeterSteps.h"
#include "visualisation/Rasteriser.h"
#include "visualisation/RenderResourceBuffer.h"
#include "visualisation/SoftwareLayerView.h"

namespace brellis::LevelMeter
{

/** The meter's arrays, made once for one channel count. */
struct RenderResourceBuffers
{
    explicit RenderResourceBuffers (int numChannels);

    /** Copies the heights; returns false, writing nothing, when their count is not the one
        the buffers were made for. */
    bool update (std::span<const float> peakHeights, std::span<const float> rmsHeights, std::span<const float> peakHoldHeights);

    FragmentInputs fragmentInputs() const noexcept;

    RenderResourceBuffer<ClipVertex> vertexPositionBuffer;
    RenderResourceBuffer<std::array<float, 2>> texCoordBuffer;
    RenderResourceBuffer<float> peakHeightsBuffer;
    RenderResourceBuffer<float> rmsHeightsBuffer;
    RenderResourceBuffer<float> peakHoldHeightsBuffer;
    RenderResourceBuffer<int> numChannelsBuffer;
    int numChannels;
    RenderResourceBuffer<Rgba> startColorOfNegativeAreaBuffer;
    RenderResourceBuffer<Rgba> endColorOfNegativeAreaBuffer;
    RenderResourceBuffer<Rgba> startColorOfPositiveAreaBuffer;
    RenderResourceBuffer<Rgba> endColorOfPositiveAreaBuffer;
    RenderResourceBuffer<float> zeroDBRelativePositionBuffer;

    static constexpr Rgba startColorOfNegativeArea { 0.2f, 1.0f, 0.5f, 1.0f };
    static constexpr Rgba endColorOfNegativeArea { 0.0f, 1.0f, 0.2f, 1.0f };
    static constexpr Rgba startColorOfPositiveArea { 1.0f, 0.5f, 0.0f, 1.0f };
    static constexpr Rgba endColorOfPositiveArea { 2.0f, 0.0f, 0.0f, 1.0f }; // red beyond full scale, kept as it is
};

/** Draws the bars of a levels source for one channel count: each frame the peak, RMS and
    hold levels on the meter scale, one quad through the meter's fragment step. A frame
    whose level arrays do not have the coordinator's channel count (around a layout change,
    before the meter is rebuilt) is skipped.

    The pass is retained: the quad covers every pixel of it once, so a pixel is the
    fragment step at its centre over black, and a frame rewrites in each column only the
    rows whose fragment can differ from the last frame's (between a bar's old and new top,
    around the hold line's old and new place). Message thread. */
class Coordinator : public SoftwareLayerView::Delegate
{
public:
    /** The source must outlive the coordinator. numChannels at least 1. */
    Coordinator (const LevelsProvider& levelsProvider, int numChannels);

    bool prepareFrame (int pixelWidth, int pixelHeight) override;
    void draw (RenderPass& pass) override;
    bool drawsRetained() const override { return true; }

    const RenderResourceBuffers& getRenderResources() const noexcept { return renderResources; }
    int getNumChannels() const noexcept { return numChannels; }

    /** Level in dB to height from the top on the meter scale. */
    static float heightForLevel (float decibels) noexcept;

private:
    RenderResourceBuffers renderResources;
    const LevelsProvider& levelsProvider;
    int numChannels;
    std::vector<float> peaksDB, rmsDB, holdsDB;
    std::vector<float> peakHeights, rmsHeights, holdHeights;
    std::vector<float> lastDrawn;
    int lastWidth = 0, lastHeight = 0;
    std::vector<float> passPeaks, passRms, passHolds; // the heights the retained pass shows
    std::vector<RenderPass::Pixel> columnColours;
};

} // namespace brellis::LevelMeter
