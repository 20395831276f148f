#include "EditorTestSupport.h"
#include "WideEditor.h"

#include "editor/shell/ContentView.h"
#include "visualisation/VisualisationFakes.h"

#include <cmath>

using namespace brellis;
using tolvane::test::WideEditor;

namespace
{

/** The largest difference of a colour channel between two images of one size, and where. */
struct Difference
{
    int largest = 0;
    juce::Point<int> at;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto channel = juce::jmax (std::abs ((int) p.getRed() - (int) q.getRed()),
                                             std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                             std::abs ((int) p.getBlue() - (int) q.getBlue()));
            if (channel > d.largest)
                d = { channel, { x, y } };
        }

    return d;
}

} // namespace

// The plot (the spectrum's layer, the crossover shape and handle, the width curve) lays the
// light over its own pixels, and the overlay leaves it out: the editor must look as when the
// overlay lays the light over everything, at both display scales. The curves are drawn from
// sources that hold still, so that only the light differs between the images.
TEST (PlotLight, ThePlotLaysTheLightAsTheOverlayWould)
{
    constexpr int bins = 4097;
    std::vector<float> levels (bins);
    std::vector<float> side (bins);

    for (size_t k = 0; k < levels.size(); ++k)
    {
        const auto x = static_cast<float> (k) / static_cast<float> (bins);
        levels[k] = -70.0f + 45.0f * std::exp (-x * 60.0f) + 8.0f * std::sin (static_cast<float> (k) * 0.37f);
        side[k] = 0.02f * std::exp (-x * 90.0f) + 1.0e-4f;
    }

    tolvane::test::FakeLevelsSpectrum spectrum { levels };
    tolvane::test::FakeSpectrumSource sideSpectrum (1, bins);
    const double now = 0.0;

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        WideEditor editor (810, 460);
        auto& view = editor.spectrum();
        view.setSpectrumProvider (spectrum);
        view.setWidthSource (&sideSpectrum, [&] { return now; });
        sideSpectrum.publish ({ side });
        tolvane::test::pumpMessages (2);

        auto& light = editor.open.view().getContentView().getLightOverlay().getLight();
        ASSERT_TRUE (light.isEnabled());

        const auto plot = view.getSpectrumPath().getBounds();
        const auto litAreas = light.litAreas();
        ASSERT_EQ (litAreas.getNumRectangles(), 1);
        EXPECT_EQ (litAreas.getRectangle (0).getWidth(), plot.getWidth());
        EXPECT_EQ (litAreas.getRectangle (0).getHeight(), plot.getHeight());

        editor.snapshot (scale); // the views learn the scale
        editor.frame (scale);
        if (scale == 1.0f)
        {
            ASSERT_GT (editor.tealPixelsInPlot (editor.snapshot (scale)), 30); // the width curve shows
        }
        editor.frame (scale);

        // The spectrum card's area: the plot and what lies around it.
        const auto card = editor.open.editor->getLocalArea (&editor.open.mainScreen(), editor.open.mainScreen().getSpectrumCard().getBounds())
                              .getIntersection (editor.open.editor->getLocalBounds());
        const auto cardImage = [&] { return editor.snapshot (scale).getClippedImage (card * scale).createCopy(); };

        const auto lit = cardImage();
        const auto litLayer = view.getSpectrumPath().getImage().createCopy();

        light.setEnabled (false);
        const auto laidOver = cardImage();

        const auto d = compare (lit, laidOver);
        EXPECT_LE (d.largest, 2) << "at " << d.at.toString();

        // The layer itself holds the light only while it is lit: its pixels changed.
        const auto centre = litLayer.getBounds().getCentre();
        EXPECT_NE (litLayer.getPixelAt (centre.x, centre.y).getARGB(),
                   view.getSpectrumPath().getImage().getPixelAt (centre.x, centre.y).getARGB());

        // The about modal lies between the plot and the overlay: while it shows, the overlay
        // lights everything; once it is gone the plot lights itself again.
        auto& content = editor.open.view().getContentView();
        light.setEnabled (true);
        content.showsAboutModal().set (true);
        EXPECT_FALSE (light.isEnabled());
        content.showsAboutModal().set (false);
        EXPECT_TRUE (light.isEnabled());
        EXPECT_LE (compare (lit, cardImage()).largest, 2);
    }
}
