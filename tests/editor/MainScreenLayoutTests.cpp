/*
 * Checks how the main screen lays itself out for a given editor size: the margins, whether the
 * header and the level meter card exist, where the cards sit, what the parameter card holds with
 * its help texts, and where the axis labels land. Each test opens a real editor on a fresh
 * processor and resizes it. It then reads both the computed layout values and the components the
 * screen has placed, so the two must agree. One test builds its own root view with counting view
 * factories, to see which objects survive a resize and which are made again.
 */
#include "EditorTestSupport.h"

#include "editor/main/MainScreenLayout.h"
#include "editor/main/ParameterDescriptions.h"
#include "visualisation/DecibelScales.h"
#include "visualisation/FrequencyScales.h"
#include "visualisation/LevelMeterArea.h"
#include "visualisation/SpectrumDisplay.h"
#include "visualisation/SpectrumGrid.h"

using namespace brellis;
using tolvane::test::OpenEditor;

TEST (MainScreenLayout, MarginsHeaderAndMeterFollowTheWindowSize)
{
    // One window size and what it must produce. The rows fit vPad at 5% of the height and hPad at
    // 3% of the width; for example, 810 x 460 gives 23 and 24.3, and 799 wide gives 23.97.
    struct Case
    {
        int width, height;
        float vPad, hPad;
        bool header, meter;
    };

    // The rows sit on the thresholds. 800 wide still has the meter and 799 does not; 421 high
    // still has the header and 420 does not; 660 x 380 has neither.
    const Case cases[] = {
        { 810, 460, 23.0f, 24.3f, true, true },
        { 800, 460, 23.0f, 24.0f, true, true },
        { 799, 460, 23.0f, 23.97f, true, false },
        { 810, 421, 21.05f, 24.3f, true, true },
        { 810, 420, 21.0f, 24.3f, false, true },
        { 660, 380, 19.0f, 19.8f, false, false },
    };

    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);

    // One editor is resized through every case instead of being reopened, so each layout must
    // follow from the new size alone and keep nothing from the case before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        open.editor->setSize (c.width, c.height);

        auto& screen = open.mainScreen();
        const auto& layout = screen.getLayout();
        const auto bounds = juce::Rectangle<float> ((float) c.width, (float) c.height);

        EXPECT_NEAR (layout.vPad, c.vPad, 1.0e-3f);
        EXPECT_NEAR (layout.hPad, c.hPad, 1.0e-3f);
        EXPECT_EQ (layout.header.has_value(), c.header);
        EXPECT_EQ (screen.getHeader() != nullptr, c.header);
        EXPECT_EQ (layout.levelMeterCard.has_value(), c.meter);
        EXPECT_EQ (screen.getLevelMeterCard() != nullptr, c.meter);

        // The spectrum card is 618 wide and starts one margin (and, with the header, the
        // header row and one more margin) below the top; everything stays inside the margins.
        const auto content = bounds.reduced (c.hPad, c.vPad);
        // A thousandth of a point of slack, so that cards lying exactly on a margin still count as
        // inside despite float rounding.
        const auto tolerance = content.expanded (1.0e-3f);
        EXPECT_FLOAT_EQ (layout.spectrumCard.getWidth(), 618.0f);
        // With the header, 810 x 460 gives 2 * 23 + 20 = 66. Without it, 810 x 420 gives just the
        // margin, 21.
        EXPECT_NEAR (layout.spectrumCard.getY(), c.header ? 2.0f * c.vPad + 20.0f : c.vPad, 1.0e-3f);
        EXPECT_TRUE (tolerance.contains (layout.spectrumCard));
        EXPECT_TRUE (tolerance.contains (layout.parameterCard));
        EXPECT_NEAR (layout.parameterCard.getBottom(), content.getBottom(), 1.0e-3f);
        // Leaves at least 18 points between the bottom of the spectrum card and the top of the
        // parameter card.
        EXPECT_GE (layout.parameterCard.getY() - layout.spectrumCard.getBottom(), 18.0f - 1.0e-3f);

        if (c.header)
        {
            // The header starts at the content's top-left corner and spans its full width. Its
            // height of 20 is the 20 added to the spectrum card's y above.
            EXPECT_TRUE (layout.header->getTopLeft().getDistanceFrom (content.getTopLeft()) < 1.0e-3f);
            EXPECT_NEAR (layout.header->getWidth(), content.getWidth(), 1.0e-3f);
            EXPECT_FLOAT_EQ (layout.header->getHeight(), 20.0f);
        }

        if (c.meter)
        {
            // With the meter, the spectrum card sits against the left margin, an 18-point gap
            // follows, and the meter card ends at the right margin. Without the meter, the
            // spectrum card is centred in the window instead.
            EXPECT_NEAR (layout.spectrumCard.getX(), c.hPad, 1.0e-3f);
            EXPECT_NEAR (layout.levelMeterCard->getX() - layout.spectrumCard.getRight(), 18.0f, 1.0e-3f);
            EXPECT_NEAR (layout.levelMeterCard->getRight(), content.getRight(), 1.0e-3f);
        }
        else
        {
            EXPECT_NEAR (layout.spectrumCard.getCentreX(), bounds.getCentreX(), 1.0e-3f);
        }

        // The cards the screen shows sit where the layout puts them (to whole points).
        EXPECT_EQ (screen.getSpectrumCard().getCardBounds(), layout.spectrumCard.toNearestIntEdges().toFloat());
        EXPECT_EQ (screen.getParameterCard().getCardBounds(), layout.parameterCard.toNearestIntEdges().toFloat());
    }
}

// Checks the parameter card's panels by their kind, their relative placement, their names and the
// help texts on the name and the slider.
TEST (MainScreenLayout, ParameterCardHoldsFrequencyAndIntensityAboveLowBandSoloAndMethodWithTheirHelpTexts)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);
    auto& panels = open.mainScreen().getParameterPanels();

    auto& frequency = panels.getFrequencyPanel();
    auto& intensity = panels.getIntensityPanel();
    auto& solo = panels.getLowBandSoloPanel();

    EXPECT_EQ (frequency.getKind(), ParameterPanel::Kind::continuous);
    EXPECT_EQ (intensity.getKind(), ParameterPanel::Kind::continuous);
    EXPECT_EQ (solo.getKind(), ParameterPanel::Kind::boolean);
    EXPECT_EQ (panels.getNumChildComponents(), 5); // and the "Method" menu under the solo switch, and the correlation strip
    EXPECT_EQ (panels.getMethodPanel().getView().getLayout().getNameView().getTooltip(),
               juce::String ("Method\n\n") + ParameterDescriptions::method);

    // Frequency and Intensity share a row, with Frequency on the left. The solo panel is aligned
    // with Frequency's left edge and sits below it.
    EXPECT_EQ (frequency.getY(), intensity.getY());
    EXPECT_LT (frequency.getX(), intensity.getX());
    EXPECT_EQ (solo.getX(), frequency.getX());
    EXPECT_GE (solo.getY(), frequency.getBottom());

    auto* frequencyView = dynamic_cast<FloatParameterPanel*> (frequency.getView());
    ASSERT_NE (frequencyView, nullptr);
    auto& view = frequencyView->getView();
    EXPECT_EQ (view.getLayout().getNameView().getText(), "Frequency");
    EXPECT_EQ (view.getLayout().getNameView().getTooltip(),
               "Frequency\n\nCrossover frequency for splitting the low band and the other bands.");
    // The slider area's help adds the usage lines after the name and the description, each part
    // separated by a blank line.
    EXPECT_EQ (view.getSliderArea().getTooltip(),
               "Frequency\n\nCrossover frequency for splitting the low band and the other bands.\n\n"
               "Double click: Reset the parameter to its default value\nClick the text value: Keyboard input mode");
    // A continuous panel on this card is 250 points wide.
    EXPECT_FLOAT_EQ (view.getLayout().panelWidth(), 250.0f);

    auto* intensityView = dynamic_cast<FloatParameterPanel*> (intensity.getView());
    ASSERT_NE (intensityView, nullptr);
    EXPECT_TRUE (intensityView->getView().getLayout().getNameView().getTooltip().endsWith (ParameterDescriptions::intensity));

    auto* soloView = dynamic_cast<BoolParameterPanelView*> (solo.getView());
    ASSERT_NE (soloView, nullptr);
    EXPECT_EQ (soloView->getLayout().getNameView().getTooltip(),
               "Low Band Solo\n\nThe Low Band Solo parameter allows monitoring only the low frequencies.");

    // A panel without a description: the name alone, and the name with the usage lines.
    EXPECT_EQ (ParameterPanelLayout::helpText ("Gain", std::nullopt), "Gain");
    // With no description there is no empty paragraph: the name is followed directly by the blank
    // line and the usage lines.
    EXPECT_EQ (FloatParameterPanelView::sliderHelpText ("Gain", std::nullopt),
               juce::String ("Gain\n\n") + FloatParameterPanelView::usageLines);
    // A panel given no width is 400 points wide between its two horizontal insets.
    EXPECT_FLOAT_EQ (ParameterPanelLayout::preferredSize (std::nullopt).x - 2.0f * ParameterPanelLayout::horizontalInset, 400.0f);
}

// After several resizes, the panels, the processor model and the spectrum content must be the very
// same objects. Only the level meter view is made again each time its card comes back.
TEST (MainScreenLayout, ResizingKeepsTheModelsAndRemakesTheMeterViewWhenItComesBack)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<PluginView> root; // registered with the editor host below, so it must outlive it
    OpenEditor open (processor);

    int metersMade = 0;
    ViewFactories factories;
    // Counts every level meter view the factory is asked for. The spectrum factory returns a plain
    // component, so the content can be compared by address.
    factories.levelMeterView = [&metersMade] (PluginProcessorWrapper&) { ++metersMade; return std::make_unique<juce::Component>(); };
    factories.spectrumView = [] (PluginProcessorWrapper&) { return std::make_unique<juce::Component>(); };

    // A root view of its own, with views plugged into the cards.
    root = std::make_unique<PluginView> (juce::Rectangle<int> (810, 460), std::make_shared<AudioPluginAudioProcessorWrapper> (&processor),
                                         std::make_shared<AudioPluginAudioProcessorEditorWrapper> (open.host->getDestructionBroadcaster()),
                                         std::make_shared<KivAudioWrapperFactory>(), factories);
    auto& view = *root;

    auto& screen = view.getContentView().getMainScreen();
    auto* panels = &screen.getParameterPanels();
    auto* frequencyPanel = &panels->getFrequencyPanel();
    auto* processorModel = &view.getProcessor();
    auto* spectrum = screen.getSpectrumCard().getContent();

    ASSERT_NE (spectrum, nullptr);
    // The spectrum content fills the card less an 18-point inset, mapped into the card's
    // coordinates. It then grows by plotLabelOverhang on each side.
    EXPECT_EQ (spectrum->getBounds(), screen.getSpectrumCard().getLocalArea (&screen, screen.getSpectrumCard().getCardBounds().reduced (18.0f).toNearestInt())
                                          .expanded (MainScreenLayout::plotLabelOverhang)); // room for the end labels
    // The starting size of 810 x 460 has a meter card, so one meter view exists before any resize.
    EXPECT_EQ (metersMade, 1);

    // Traced: 660 drops the meter card, 900 brings it back (second view), 799 drops it again, and
    // 810 brings it back (third view).
    for (auto [w, h] : { std::pair { 660, 380 }, { 900, 720 }, { 799, 500 }, { 810, 460 } })
        view.setSize (w, h);

    // Same addresses after the resizes, so these objects were kept rather than rebuilt.
    EXPECT_EQ (&screen.getParameterPanels(), panels);
    EXPECT_EQ (&panels->getFrequencyPanel(), frequencyPanel);
    EXPECT_EQ (&view.getProcessor(), processorModel);
    EXPECT_EQ (screen.getSpectrumCard().getContent(), spectrum);
    EXPECT_EQ (metersMade, 3); // shown at 810, again at 900, again at 810
}

// For each size, every tick label's frame is mapped into the plot view's coordinates, and its
// centre is compared with its grid line to within half a point.
TEST (MainScreenLayout, AxisLabelsAreCentredOnTheirLinesAndStayInsideTheirCards)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor);

    for (const auto& [width, height] : { std::pair { 810, 460 }, std::pair { 660, 380 }, std::pair { 900, 720 } })
    {
        SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
        open.editor->setSize (width, height);
        auto& screen = open.mainScreen();

        // A label is drawn where it is placed only if its parents do not clip it: it must
        // lie inside the card's content view, and that inside the card.
        const auto checkInside = [] (const juce::Component& labels, juce::Rectangle<float> frame, const CardView& card)
        {
            const auto* content = card.getContent();
            // labelFrame is in the label component's coordinates. It is mapped once into the
            // content view and once into the card's parent, where getCardBounds is expressed.
            const auto inContent = content->getLocalArea (&labels, frame);
            EXPECT_TRUE (content->getLocalBounds().toFloat().contains (inContent)) << inContent.toString();
            const auto inCard = card.getParentComponent()->getLocalArea (&labels, frame);
            EXPECT_TRUE (card.getCardBounds().contains (inCard)) << inCard.toString();
        };

        auto* display = dynamic_cast<SpectrumDisplay*> (screen.getSpectrumCard().getContent());
        ASSERT_NE (display, nullptr);
        auto& view = display->getView();
        const auto plot = view.getPlotBounds().toFloat();

        for (const auto f : XTickLabels::defaultFreqs())
        {
            const auto frame = view.getLocalArea (&view.getXTickLabels(), view.getXTickLabels().labelFrame (f));
            // X labels centre on frequencyToRelativeX taken across the plot's width. Y labels
            // (below) centre on the decibel position taken down its height.
            EXPECT_NEAR (frame.getCentreX(), plot.getX() + frequencyToRelativeX (f) * plot.getWidth(), 0.5f) << f << " Hz";
            checkInside (view.getXTickLabels(), view.getXTickLabels().labelFrame (f), screen.getSpectrumCard());
        }

        for (const auto dB : SpectrumGrid::gridDecibels())
        {
            const auto frame = view.getLocalArea (&view.getYTickLabels(), view.getYTickLabels().labelFrame (dB));
            const auto y = static_cast<float> (DecibelsToRelativePositions().convert (dB));
            EXPECT_NEAR (frame.getCentreY(), plot.getY() + y * plot.getHeight(), 0.5f) << dB << " dB";
            checkInside (view.getYTickLabels(), view.getYTickLabels().labelFrame (dB), screen.getSpectrumCard());
        }

        // The meter card exists only at widths of 800 or more, so the 660 x 380 size skips this
        // block.
        if (auto* card = screen.getLevelMeterCard())
        {
            auto* area = dynamic_cast<LevelMeterArea*> (card->getContent());
            ASSERT_NE (area, nullptr);
            const auto bars = area->getLevelMeterView().getBounds().toFloat();

            for (const auto dB : LevelMeterArea::scaleDecibels())
            {
                const auto frame = area->getLocalArea (&area->getScale(), area->getScale().labelFrame (dB));
                const auto y = static_cast<float> (LevelMeterDecibelsToRelativePositions().convert (dB));
                // Meter labels use the meter's own decibel mapping against the bars' bounds, not
                // the spectrum plot's mapping.
                EXPECT_NEAR (frame.getCentreY(), bars.getY() + y * bars.getHeight(), 0.5f) << dB << " dB on the meter";
                checkInside (area->getScale(), area->getScale().labelFrame (dB), *card);
            }
        }
    }
}
