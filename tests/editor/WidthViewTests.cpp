/*
 * Checks the stereo-width views of the editor. WideEditor feeds a running processor a low tone in
 * opposite phase over a shared one. The tests then read the correlation strip's shown values, its
 * marker positions and their colours in a snapshot, and the width curve's points and teal pixels
 * over the spectrum plot. A silent run checks the case with no reading. A third test drives the
 * settings page's toggle and the plug-in state's showWidth in both directions, pumping the message
 * loop after each change before looking at the views.
 */
#include "EditorTestSupport.h"
#include "WideEditor.h"

#include "bridge/PluginProcessorWrapper.h"
#include "editor/settings/SettingsViewContainer.h"
#include "support/RunningProcessor.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/SpectrumDisplay.h"

#include <cmath>

using namespace brellis;
using tolvane::test::near;
using tolvane::test::OpenEditor;
using tolvane::test::pumpMessages;
using tolvane::test::RunningProcessor;
using tolvane::test::underLight;
using tolvane::test::WideEditor;

namespace
{

// Expected colour of the output marker, compared with the same tolerance of 12 as the orange input
// marker.
const juce::Colour designTeal { 0xff70ffddu }; // the palette's primary light

} // namespace

TEST (WidthView, TheStripAndTheCurveShowAWideLowEndMadeMonoAtBothSizes)
{
    // 810x460 is the size the editor opens at, and 660x380 is the size the host window test sees a
    // 500x300 request clamped to.
    for (const auto size : { juce::Point<int> (810, 460), juce::Point<int> (660, 380) })
    {
        // Tags each failure with the size, so a failure names the layout that broke.
        SCOPED_TRACE (size.toString());
        WideEditor editor (size.x, size.y);
        editor.play (2.0);

        // The readings: wide in, mono out.
        const auto& shown = editor.strip().getShown();
        ASSERT_TRUE (shown.input.has_value());
        ASSERT_TRUE (shown.output.has_value());
        // With L = common + wide and R = common - wide, the correlation is (0.25² - 0.5²) / (0.25²
        // + 0.5²), about -0.6, so the input reads below zero.
        EXPECT_LT (*shown.input, 0.0f);
        // Both tones lie below the 150 Hz crossover that WideEditor sets, so the processed output
        // is expected to be nearly mono.
        EXPECT_GT (*shown.output, 0.99f);

        // The strip: under "Intensity", beside "Low Band Solo", inside the parameter card.
        auto& panels = editor.open.mainScreen().getParameterPanels();
        const auto strip = panels.getCorrelationStrip().getBounds();
        EXPECT_EQ (strip.getX(), panels.getIntensityPanel().getX());
        EXPECT_GE (strip.getY(), panels.getIntensityPanel().getBottom());
        EXPECT_GE (strip.getX(), panels.getLowBandSoloPanel().getRight());
        EXPECT_TRUE (panels.getLocalBounds().contains (strip));
        // parameterCard is in the main screen's coordinates, so the strip's bounds are first moved
        // there from the panels' space.
        EXPECT_TRUE (editor.open.mainScreen().getLayout().parameterCard.toNearestInt().contains (
            editor.open.mainScreen().getLocalArea (&panels, strip)));

        // Settled markers in their colours on the scale's dark bar.
        tolvane::test::runMessageLoopUntil ([&] { return ! editor.strip().isGliding(); });
        // No clock runs in the test, so frames are rendered by hand: each renders the spectrum
        // path, then updates the width curve if it is visible.
        editor.frame();
        editor.frame();
        const auto image = editor.snapshot();
        const auto bounds = editor.open.editor->getLocalBounds().toFloat();
        // Maps a strip-local point to a rounded editor pixel, since the snapshot is taken at scale
        // 1 over the editor's bounds.
        const auto toEditor = [&] (juce::Point<float> p) { return editor.open.editor->getLocalPoint (&editor.strip(), p).roundToInt(); };

        const auto inMarker = toEditor (*editor.strip().inputMarkerCentre());
        const auto outMarker = toEditor (*editor.strip().outputMarkerCentre());
        EXPECT_TRUE (near (image.getPixelAt (inMarker.x, inMarker.y), underLight (tolvane::test::designColour::orangeLight, inMarker.toFloat(), bounds), 12));
        EXPECT_TRUE (near (image.getPixelAt (outMarker.x, outMarker.y), underLight (designTeal, outMarker.toFloat(), bounds), 12));
        // A negative input and an output near +1 must sit far apart on the bar: more than 0.4 of
        // its width.
        EXPECT_GT (outMarker.x, inMarker.x + editor.strip().barBounds().getWidth() * 0.4f);

        const auto bar = editor.strip().barBounds();
        // Samples the bar at a quarter of its width on its centre line, with a tighter tolerance
        // of 4.
        const auto onBar = toEditor ({ bar.getX() + bar.getWidth() * 0.25f, bar.getCentreY() });
        EXPECT_TRUE (near (image.getPixelAt (onBar.x, onBar.y), underLight (tolvane::test::designColour::darkGray, onBar.toFloat(), bounds), 4));

        // The width curve: a teal line over the spectrum, highest at the wide tone.
        auto* curve = editor.spectrum().getWidthCurve();
        ASSERT_NE (curve, nullptr);
        EXPECT_GT (editor.tealPixelsInPlot (image), 30);

        // Starts below any real point. A smaller y is higher on screen, so the loop keeps the
        // highest non-NaN point.
        juce::Point<float> top { 0.0f, 1.0e9f };
        for (const auto& p : curve->getPoints())
            if (! std::isnan (p.y) && p.y < top.y)
                top = p;
        // Fails when every point was NaN, since then top was never replaced.
        ASSERT_LT (top.y, 1.0e9f);
        // x over the curve's width gives a relative position that is mapped to Hz. The 35 to 50 Hz
        // window takes in the 42 Hz wide tone but not the shared 55 Hz one.
        const auto peakHz = RelativePositionToFreqs::convert (top.x / (float) curve->getWidth());
        EXPECT_GT (peakHz, 35.0f);
        EXPECT_LT (peakHz, 50.0f);

        // "Show width" off: the curve goes.
        editor.running.processor.getPluginState().setShowWidth (false);
        pumpMessages (2);
        EXPECT_FALSE (curve->isVisible());
        // A fresh snapshot, taken after the change, must hold no teal in the plot.
        EXPECT_EQ (editor.tealPixelsInPlot (editor.snapshot()), 0);
    }
}

TEST (WidthView, WithoutAReadingTheStripSaysSoAndHasNoMarkers)
{
    // Readings print with two decimals and a sign. 1.7 is clamped to +1.00, -0.004 rounds to an
    // unsigned 0.00, and both nullopt and NaN print "--".
    EXPECT_EQ (CorrelationStrip::readingText ("In", -0.981f), "In -0.98");
    EXPECT_EQ (CorrelationStrip::readingText ("Out", 1.0f), "Out +1.00");
    EXPECT_EQ (CorrelationStrip::readingText ("Out", 1.7f), "Out +1.00");
    EXPECT_EQ (CorrelationStrip::readingText ("In", -0.004f), "In 0.00");
    EXPECT_EQ (CorrelationStrip::readingText ("In", std::nullopt), "In --");
    EXPECT_EQ (CorrelationStrip::readingText ("In", std::numeric_limits<float>::quiet_NaN()), "In --");

    WideEditor editor (810, 460);
    // The silent flag plays zeros, so the strip gets no reading and places no markers.
    editor.play (1.0, true);
    EXPECT_FALSE (editor.strip().getShown().input.has_value());
    EXPECT_FALSE (editor.strip().inputMarkerCentre().has_value());
    EXPECT_FALSE (editor.strip().outputMarkerCentre().has_value());

    // Silence draws no curve, and once it has settled a frame repaints nothing.
    editor.frame();
    auto* curve = editor.spectrum().getWidthCurve();
    ASSERT_NE (curve, nullptr);
    // With silence every point has a NaN y, so no segment is drawn.
    EXPECT_TRUE (std::all_of (curve->getPoints().begin(), curve->getPoints().end(), [] (auto p) { return std::isnan (p.y); }));
    EXPECT_EQ (editor.tealPixelsInPlot (editor.snapshot()), 0);
    EXPECT_FALSE (curve->update());
}

TEST (WidthView, TheSettingsPageSwitchesTheCurveAndKeepsTheChoice)
{
    // A processor that is not running audio, since this test only checks the switch and the state.
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);
    open.view().getNavigator().navigate (ModalPath::settings, false);
    // One loop turn lets the navigation build the settings page before it is looked up.
    pumpMessages (1);

    auto* page = dynamic_cast<SettingsViewContainer*> (open.view().getContentView().getModalsContainer().getPage());
    ASSERT_NE (page, nullptr);
    auto* toggle = page->getShowWidthToggle();
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getButtonText(), "Show width");
    // The curve is shown by default, so the switch starts on.
    EXPECT_TRUE (toggle->getToggleState());
    EXPECT_TRUE (toggle->isShowing() || ! toggle->getBounds().isEmpty());
    EXPECT_TRUE (page->getLocalBounds().contains (page->getLocalArea (toggle, toggle->getLocalBounds())));

    toggle->triggerClick();
    pumpMessages (2);
    // A click must reach both the plug-in state and the wrapper's showWidth value.
    EXPECT_FALSE (processor.getPluginState().showWidth());
    EXPECT_FALSE (open.view().getProcessor().showWidth().get());

    // A change from elsewhere (a restored session) shows on the switch.
    processor.getPluginState().setShowWidth (true);
    pumpMessages (2);
    EXPECT_TRUE (toggle->getToggleState());
}
