/*
 * These tests render the editor into images with createComponentSnapshot and compare pixels with
 * the colours in designColour. Expected background colours pass through underLight, which models
 * the diagonal light overlay, and near() compares them per channel within a tolerance. Snapshot
 * keeps the image together with the editor bounds and scale that the gradient and pixel lookup
 * need. Besides the layouts at the default and smallest sizes, the tests check that cached layers
 * are painted only once, and that the lettering rendered at scale 2 carries more detail than the
 * 1x image.
 */
#include "EditorTestSupport.h"

#include "bridge/PluginProcessorWrapper.h"
#include "editor/toolkit/Palette.h"

using namespace brellis;
using tolvane::test::OpenEditor;
using tolvane::test::near;
using tolvane::test::underLight;
using tolvane::test::pumpMessages;

namespace
{

// Sums the three 8-bit channels, giving a range of 0 to 765; the ±6 thresholds below apply to this
// sum.
float brightness (juce::Colour c) { return (float) (c.getRed() + c.getGreen() + c.getBlue()); }

struct Snapshot
{
    // The scale sets how many image pixels there are per editor unit, so an editor 810 wide gives
    // an image 1620 wide at scale 2.
    Snapshot (OpenEditor& open, float scaleToUse = 1.0f)
        : image (open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, scaleToUse)),
          bounds (open.editor->getLocalBounds().toFloat()),
          scale (scaleToUse)
    {
    }

    // Maps an editor point to an image pixel by multiplying by the scale and truncating: (400, 5)
    // at scale 2 reads pixel (800, 10).
    juce::Colour at (juce::Point<int> p) const { return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale)); }
    // The gradient is laid over the editor's full float bounds, so the expected colour depends on
    // where the point sits in the editor, not on the scale.
    juce::Colour expected (juce::Colour base, juce::Point<int> p) const { return underLight (base, p.toFloat(), bounds); }

    juce::Image image;
    juce::Rectangle<float> bounds;
    float scale;
};

} // namespace

TEST (EditorImage, DefaultSizeShowsTheHeaderTheCardsAndTheOrangeBars)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor, 810, 460);
    const Snapshot shot (open);
    ASSERT_EQ (shot.image.getWidth(), 810);

    auto& screen = open.mainScreen();
    const auto& layout = screen.getLayout();

    // The background in the margin, under the light.
    for (auto p : { juce::Point<int> (5, 5), { 5, 455 }, { 805, 230 }, { 400, 5 } })
        EXPECT_TRUE (near (shot.at (p), shot.expected (tolvane::test::designColour::background, p))) << p.toString();

    // The cards are the background colour inside, with the bump light above-right of
    // their top edge and the dark shadow below-left of their bottom edge.
    const auto card = layout.spectrumCard.toNearestInt();
    const auto inside = card.getCentre();
    EXPECT_TRUE (near (shot.at (inside), shot.expected (tolvane::test::designColour::background, inside)));
    // Two pixels outside the top and bottom edges, where the bump light and the shadow fall.
    const auto lit = juce::Point<int> (card.getCentreX(), card.getY() - 2);
    const auto dark = juce::Point<int> (card.getCentreX(), card.getBottom() + 2);
    EXPECT_GT (brightness (shot.at (lit)), brightness (shot.expected (tolvane::test::designColour::background, lit)) + 6.0f);
    EXPECT_LT (brightness (shot.at (dark)), brightness (shot.expected (tolvane::test::designColour::background, dark)) - 6.0f);

    // The meter card is held as an optional and is dereferenced here because it exists at the
    // default size; only its top light is checked.
    const auto meter = layout.levelMeterCard->toNearestInt();
    EXPECT_GT (brightness (shot.at ({ meter.getCentreX(), meter.getY() - 2 })),
               brightness (shot.expected (tolvane::test::designColour::background, { meter.getCentreX(), meter.getY() - 2 })) + 6.0f);

    // The value bars: Intensity at 100 % runs from orange dark to orange light; Frequency
    // at about 0.55 is orange up to there and dark gray after it.
    auto& panels = screen.getParameterPanels();
    // Maps a float panel's value bar into editor coordinates. The dynamic_cast result is not
    // checked, so the panel must be a FloatParameterPanel.
    auto barOf = [&] (ParameterPanel& panel)
    {
        auto& bar = dynamic_cast<FloatParameterPanel*> (panel.getView())->getView().getValueBar();
        return open.editor->getLocalArea (&bar, bar.getLocalBounds());
    };

    const auto intensityBar = barOf (panels.getIntensityPanel());
    const auto y = intensityBar.getCentreY();
    // The samples are set 6 pixels in from each end of the bar. The tolerance of 8 allows for the
    // gradient's change across those pixels.
    const auto startPoint = juce::Point<int> (intensityBar.getX() + 6, y);
    const auto endPoint = juce::Point<int> (intensityBar.getRight() - 6, y);
    EXPECT_TRUE (near (shot.at (startPoint), shot.expected (tolvane::test::designColour::orangeDark, startPoint), 8));
    EXPECT_TRUE (near (shot.at (endPoint), shot.expected (tolvane::test::designColour::orangeLight, endPoint), 8));

    const auto frequencyBar = barOf (panels.getFrequencyPanel());
    // Half the width is filled because a value of about 0.55 exceeds 0.5, while three quarters is
    // past it: for a 200-wide bar, x + 100 is orange and x + 150 is gray.
    const auto filled = juce::Point<int> (frequencyBar.getX() + frequencyBar.getWidth() / 2, frequencyBar.getCentreY());
    const auto empty = juce::Point<int> (frequencyBar.getX() + frequencyBar.getWidth() * 3 / 4, frequencyBar.getCentreY());
    // Only red is checked, because the orange varies along the bar while staying strongly red.
    EXPECT_GT (shot.at (filled).getRed(), 180);
    EXPECT_TRUE (near (shot.at (empty), shot.expected (tolvane::test::designColour::darkGray, empty)));

    // The header: white lettering of the product name.
    auto* header = screen.getHeader();
    ASSERT_NE (header, nullptr);
    auto& logo = header->getLogo();
    const auto nameBox = open.editor->getLocalArea (&logo, logo.nameBounds().toNearestInt());
    // Counts bright pixels along the middle row of the name box; more than 10 shows that lettering
    // was drawn there.
    int whitePixels = 0;
    for (int x = nameBox.getX(); x < nameBox.getRight(); ++x)
        whitePixels += shot.at ({ x, nameBox.getCentreY() }).getBrightness() > 0.75f ? 1 : 0;
    EXPECT_GT (whitePixels, 10);
}

TEST (EditorImage, SmallestSizeHasNoHeaderAndNoMeterCard)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor, 660, 380);
    const Snapshot shot (open);
    ASSERT_EQ (shot.image.getHeight(), 380);

    const auto& layout = open.mainScreen().getLayout();
    // With no header, the spectrum card starts 19 pixels from the top.
    EXPECT_NEAR (layout.spectrumCard.getY(), 19.0f, 1.0e-3f);

    // Where the header and the meter card would be: only background.
    for (int x = 20; x < 640; x += 7)
    {
        // Samples row 9, every 7 pixels from 20 to 634, where the header would otherwise be drawn.
        const auto p = juce::Point<int> (x, 9);
        EXPECT_TRUE (near (shot.at (p), shot.expected (tolvane::test::designColour::background, p))) << p.toString();
    }

    // Twelve pixels right of the spectrum card, at y 190, is where the meter card would sit.
    const auto rightOfCards = juce::Point<int> ((int) layout.spectrumCard.getRight() + 12, 190);
    EXPECT_TRUE (near (shot.at (rightOfCards), shot.expected (tolvane::test::designColour::background, rightOfCards), 4));

    auto& bar = dynamic_cast<FloatParameterPanel*> (open.mainScreen().getParameterPanels().getIntensityPanel().getView())
                    ->getView().getValueBar();
    // The bar's centre moved right by half its width minus 6 lands 6 pixels inside its right end,
    // which is expected to show the light end of the gradient.
    const auto end = open.editor->getLocalArea (&bar, bar.getLocalBounds()).getCentre().translated (bar.getWidth() / 2 - 6, 0);
    EXPECT_TRUE (near (shot.at (end), shot.expected (tolvane::test::designColour::orangeLight, end), 8));
}

TEST (EditorImage, StaticLayersAreDrawnOnceWhileLiveControlsRepaint)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor, 810, 460);
    auto& content = open.view().getContentView();
    auto& screen = content.getMainScreen();

    (void) Snapshot (open);
    const auto layers = std::vector<const CachedLayer*> { &content.getBackground(), &content.getLightOverlay(),
                                                          &screen.getSpectrumCard().getShading(), &screen.getParameterCard().getShading(),
                                                          &screen.getLevelMeterCard()->getShading() };
    std::vector<int> paints;
    for (auto* layer : layers)
    {
        EXPECT_EQ (layer->getNumPaints(), 1);
        paints.push_back (layer->getNumPaints());
    }

    auto& frequency = dynamic_cast<FloatParameterPanel*> (screen.getParameterPanels().getFrequencyPanel().getView())->getView();
    auto* parameter = processor.getParameters()[Parameters::frequencyIndex];
    // The value is changed through the host-facing path, and the loop waits until the bar shows
    // 0.1 and has stopped moving, so any repaints from the change have happened.
    parameter->setValueNotifyingHost (0.1f);
    tolvane::test::runMessageLoopUntil ([&]
    {
        return std::abs (frequency.getValueBar().getShownValue() - 0.1f) < 1.0e-4f && ! frequency.getValueBar().isMoving();
    });

    (void) Snapshot (open);
    for (size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ (layers[i]->getNumPaints(), paints[i]) << i;
}

TEST (EditorImage, DrawsCrisplyAtDisplayScaleTwo)
{
    AudioPluginAudioProcessor processor;
    OpenEditor open (processor, 810, 460);
    const Snapshot one (open, 1.0f), two (open, 2.0f);
    ASSERT_EQ (two.image.getWidth(), 1620);
    ASSERT_EQ (two.image.getHeight(), 920);

    // The lettering drawn at twice the pixels has detail that the doubled 1x image lacks.
    auto& logo = open.mainScreen().getHeader()->getLogo();
    const auto box = open.editor->getLocalArea (&logo, logo.nameBounds().toNearestInt());
    double difference = 0.0;
    int count = 0;

    // Each 2x pixel in the name box is compared with the 1x pixel at (x / 2, y / 2), which is the
    // 1x image doubled by nearest neighbour. A mean brightness difference above 0.02, on a 0 to 1
    // scale, shows the extra detail.
    for (int y = box.getY() * 2; y < box.getBottom() * 2; ++y)
        for (int x = box.getX() * 2; x < box.getRight() * 2; ++x, ++count)
            difference += std::abs (two.image.getPixelAt (x, y).getBrightness() - one.image.getPixelAt (x / 2, y / 2).getBrightness());

    EXPECT_GT (difference / count, 0.02);

    // Card edges and the static layers stay sharp: the background just outside a card's
    // left edge is plain background at both scales.
    const auto card = open.mainScreen().getLayout().parameterCard.toNearestInt();
    // One pixel inside the card's left edge. At scale 2, pixel (2x + 1, 2y) lies within the same
    // editor pixel and must match the 1x colour within a tolerance of 3.
    const auto inside = juce::Point<int> (card.getX() + 1, card.getCentreY());
    EXPECT_TRUE (near (two.image.getPixelAt (inside.x * 2 + 1, inside.y * 2), one.at (inside), 3));
}
