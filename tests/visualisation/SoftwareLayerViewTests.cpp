#include "visualisation/SoftwareLayerView.h"

#include <gtest/gtest.h>

namespace
{

using brellis::RenderPass;
using brellis::Rgba;
using brellis::SoftwareLayerView;

/** Draws afresh each frame: a bar from row `top` of the pass to its bottom. */
struct BarDelegate : SoftwareLayerView::Delegate
{
    bool prepareFrame (int, int) override { return top != drawnTop; }

    void draw (RenderPass& pass) override
    {
        for (int y = top; y < pass.getHeight(); ++y)
            for (int x = 0; x < pass.getWidth(); ++x)
                pass.blend (x, y, Rgba { 0.2f, 0.9f, 0.4f, 1.0f });

        drawnTop = top;
    }

    int top = 0, drawnTop = -1;
};

juce::Rectangle<int> unionOf (const std::vector<juce::Rectangle<int>>& areas)
{
    juce::Rectangle<int> all;
    for (const auto& area : areas)
        all = all.isEmpty() ? area : all.getUnion (area);
    return all;
}

} // namespace

// A view drawn afresh repaints the rows whose pixels changed, not all it drew: a bar whose
// top rises repaints the rows it rose by, not the whole bar.
TEST (SoftwareLayerView, AFrameDrawnAfreshRepaintsOnlyTheRowsThatChanged)
{
    BarDelegate bar;
    SoftwareLayerView view;
    view.setDelegate (&bar);
    view.setBounds (0, 0, 20, 200);

    bar.top = 150;
    ASSERT_TRUE (view.renderFrame (1.0f));

    bar.top = 147;
    ASSERT_TRUE (view.renderFrame (1.0f));
    EXPECT_EQ (unionOf (view.getLastRepaintAreas()), juce::Rectangle<int> (0, 147, 20, 3));

    bar.top = 20;
    ASSERT_TRUE (view.renderFrame (1.0f));
    EXPECT_EQ (unionOf (view.getLastRepaintAreas()), juce::Rectangle<int> (0, 20, 20, 127));
}
