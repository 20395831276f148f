#pragma once

#include "visualisation/FrameClock.h"
#include "visualisation/Light.h"
#include "visualisation/RenderPass.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace brellis
{

/** The stand-in for a GPU-drawn view: a component that redraws on each tick of the shared
    30 Hz frame clock (with every other live view, so that their repaints join one paint).

    Each frame its delegate reads its data and draws into a pass at the view's size in
    physical pixels; the pass (cleared to opaque black) is laid over what lies beneath the
    view with the screen blend, 1 - (1 - below) x (1 - pass), so black leaves it as it is.
    What lies beneath is painted once by the backdrop painter into an image kept until the
    size, the pixel scale or the backdrop changes. The view paints itself completely and
    is opaque. A frame whose data did not change repaints nothing, and a repaint covers
    only the rows, within the area the pass touched now or last time, whose pixels
    changed.

    Given a light, the view is a lit view: while the light is enabled it lays the light
    over each pixel it composes (so the overlay leaves it out), and the views laid over it
    show their colours as they would beneath the light.

    A delegate that draws into a retained pass (it rewrites only what changed since its
    last frame) has only the changed rows of each column composited and repainted, in
    bands of columns. */
class SoftwareLayerView : public juce::Component,
                          private FrameClock::Listener,
                          private Light::Listener
{
public:
    static constexpr int framesPerSecond = FrameClock::framesPerSecond;

    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** Reads this frame's data for a pass of the given size; returns false when the
            drawing would be the same as that of the last frame drawn. */
        virtual bool prepareFrame (int pixelWidth, int pixelHeight) = 0;

        /** Draws into the pass, already cleared to opaque black; or, when drawsRetained()
            is true, into the pass as the last frame left it (cleared when isFresh()). */
        virtual void draw (RenderPass& pass) = 0;

        virtual bool drawsRetained() const { return false; }
    };

    /** Columns whose changed rows are repainted as one rectangle. Narrow bands repaint
        fewer pixels, but every rectangle of a repaint makes the window's clip region more
        costly for each cached layer painted beneath it: a few wide bands cost least. */
    static constexpr int repaintBandWidth = 64;

    /** A view drawn afresh each frame repaints only the rows of its image that changed:
        runs of changed rows are repainted apart when at least this many unchanged rows lie
        between them, and as one rectangle otherwise. */
    static constexpr int unchangedRowsToSplit = 16;

    using BackdropPainter = std::function<void (juce::Graphics&, juce::Rectangle<int> localBounds)>;

    SoftwareLayerView();
    ~SoftwareLayerView() override;

    /** Not owned; null draws nothing over the backdrop. */
    void setDelegate (Delegate* newDelegate);
    Delegate* getDelegate() const noexcept { return delegate; }

    /** Paints, in this view's coordinates, what lies beneath it. Without one the backdrop
        is black. */
    void setBackdropPainter (BackdropPainter painter);
    void invalidateBackdrop();

    /** Not owned; null leaves the light to the overlay. The light must outlive the view or
        be replaced first. */
    void setLight (Light* newLight);
    Light* getLight() const noexcept { return light; }

    /** Runs one frame now at the given physical pixel scale (the clock uses the scale of
        the last paint). Returns whether the image changed. */
    bool renderFrame (float pixelScale);
    bool renderFrame() { return renderFrame (lastPixelScale); }

    /** The composited image in physical pixels. */
    const juce::Image& getImage() const noexcept { return composited; }
    const RenderPass& getPass() const noexcept { return pass; }

    /** Called after each frame of the clock, so that views laid over this one can move in
        step with it (their repaints then join this frame's). */
    std::function<void()> onFrame;

    /** The areas, in this view's coordinates, that the last frame that changed the image
        asked to be repainted. */
    const std::vector<juce::Rectangle<int>>& getLastRepaintAreas() const noexcept { return repaintAreas; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void frameClockTicked() override;
    void lightChanged() override;
    bool backdropIsCurrent (int pixelWidth, int pixelHeight, float pixelScale) const;
    bool render (float pixelScale, bool requestRepaint);
    bool ensureBackdrop (int pixelWidth, int pixelHeight, float pixelScale);
    void drawRetained (int pixelWidth, int pixelHeight, bool clear, bool compositeAll);
    void drawCleared (int pixelWidth, int pixelHeight, bool sizeChanged);
    void restoreFromBackdrop (juce::Rectangle<int> area);
    void keepRows (juce::Rectangle<int> area);
    void addChangedRows (juce::Rectangle<int> area);
    void screenPassOver (juce::Rectangle<int> area);
    void screenChangedRowsOver();
    juce::Rectangle<int> toLocal (juce::Rectangle<int> pixelArea) const;

    juce::SharedResourcePointer<FrameClock> frameClock;
    Delegate* delegate = nullptr;
    BackdropPainter backdropPainter;
    RenderPass pass;
    juce::Image backdrop, composited;
    juce::Image litBackdrop, lightImage; // the backdrop beneath the light, and the light; unlit: the backdrop, and none
    Light* light = nullptr;
    juce::Point<float> lightOrigin;
    bool backdropLit = false;
    float backdropScale = 0.0f;
    bool backdropValid = false, forceNextFrame = true, lastFrameRetained = false;
    float lastPixelScale = 1.0f;
    juce::Rectangle<int> lastTouched;
    std::vector<juce::Rectangle<int>> repaintAreas; // in physical pixels until handed out
    std::vector<juce::uint8> keptRows;               // the image's rows before a frame drawn afresh

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftwareLayerView)
};

} // namespace brellis
