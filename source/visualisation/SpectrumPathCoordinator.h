#pragma once

#include "bridge/SpectrumProvider.h"
#include "visualisation/SpectrumAnalyzerKernel.h"
#include "visualisation/RenderGradient.h"
#include "visualisation/RenderResourceBuffer.h"
#include "visualisation/SoftwareLayerView.h"
#include "visualisation/SpectrumAnalyzerDrawMode.h"
#include "visualisation/SpectrumFillReducer.h"
#include "visualisation/SpectrumPathSteps.h"

#include <memory>

namespace brellis
{

/** The arrays the spectrum drawing reads, made once for one bin count. */
struct SpectrumPathRenderResourceBuffers
{
    SpectrumPathRenderResourceBuffers (int binSize, int subdivideLevel, RenderGradient gradient, SpectrumAnalyzerDrawMode drawMode);

    int binSize;
    RenderResourceBuffer<ClipVertex> vertexPositionBuffer; // 2 x L x binSize vertices
    RenderResourceBuffer<float> yPositionBuffer;
    RenderResourceBuffer<float> xPositionBuffer;
    RenderResourceBuffer<int> subdivideLevelBuffer;
    RenderResourceBuffer<Rgba> startColorBuffer;
    RenderResourceBuffer<Rgba> endColorBuffer;
    RenderResourceBuffer<int> drawModeBuffer;
    RenderResourceBuffer<float> resolutionBuffer; // width, height in pixels
};

/** Draws the spectrum curve of a source each frame: the levels of its first channel as
    relative heights, the bins' centre frequencies as relative x positions, the vertex step
    with eight subdivisions, the strip (fill) or the line strip (line), and the gradient.

    In fill mode the strip is first reduced to the pixel columns (SpectrumFillReducer);
    the coverage is that of the whole strip. Each covered pixel is the fragment of its row
    blended once over the cleared pass, so a column is black above the curve and those
    row colours below it: a frame rewrites only the rows between the curve's last height
    and its new one in each column. Message thread. */
class SpectrumPathCoordinator : public SoftwareLayerView::Delegate
{
public:
    static constexpr int subdivisionLevel = SpectrumPathSteps::defaultSubdivideLevel;

    /** The source must outlive the coordinator or be replaced first. */
    SpectrumPathCoordinator (SpectrumProvider& source, SpectrumAnalyzerDrawMode drawMode, RenderGradient gradient);

    void setSpectrumProvider (SpectrumProvider& newSource);

    /** Reads the levels and positions for a pass of the given size into the buffers. */
    bool prepareFrame (int pixelWidth, int pixelHeight) override;
    void draw (RenderPass& pass) override;
    bool drawsRetained() const override { return drawMode == SpectrumAnalyzerDrawMode::fill; }

    const SpectrumPathRenderResourceBuffers& getResourceBuffers() const noexcept { return *resourceBuffers; }
    int getNumVertices() const noexcept { return SpectrumPathSteps::numVertices (resourceBuffers->binSize, subdivisionLevel); }

private:
    void getResourceBufferData (int pixelWidth, int pixelHeight);
    void rebuildBuffers (int binSize);
    void drawFill (RenderPass& pass);

    SpectrumProvider* spectrumProvider;
    const SpectrumLevelsReader* levelsReader = nullptr;
    SpectrumAnalyzerDrawMode drawMode;
    RenderGradient gradient;
    std::unique_ptr<SpectrumPathRenderResourceBuffers> resourceBuffers;
    SpectrumFillReducer reducer;

    std::vector<float> levels, previousY;
    std::vector<float> xPositions;
    std::vector<RenderPass::Pixel> rowColours;
    std::vector<int> coveredFrom; // per column, the first covered row of the pass as it stands
    float rowColoursHeight = 0.0f;
    double xPositionsSampleRate = 0.0;
    float previousWidth = 0.0f, previousHeight = 0.0f;
};

} // namespace brellis
