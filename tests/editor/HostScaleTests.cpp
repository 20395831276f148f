// Hosts scale the editor with a transform (a VST3 host's content scale, an LV2 host's
// scale factor): a drag across a slider's drawn width must cover the same range at every
// scale, as the user sees the slider drawn larger and moves the mouse that much further.

#include "EditorTestSupport.h"

#include "editor/controls/FloatParameterPanel.h"
#include "editor/controls/ParameterPanel.h"
#include "editor/main/ParameterPanels.h"
#include "visualisation/FreqFilter.h"

#include <cmath>

using namespace brellis;
using tolvane::test::mouseEvent;
using tolvane::test::OpenEditor;
using tolvane::test::pumpMessages;

namespace
{

template <typename ComponentType>
ComponentType* findFirst (juce::Component& root)
{
    if (auto* found = dynamic_cast<ComponentType*> (&root))
        return found;

    for (auto* child : root.getChildren())
        if (auto* found = findFirst<ComponentType> (*child))
            return found;

    return nullptr;
}

/** An editor inside a window component, as a plug-in wrapper holds it, scaled by the host. */
struct ScaledEditor
{
    explicit ScaledEditor (float scale)
    {
        window.setSize (2000, 1500);
        window.addAndMakeVisible (*open.editor);
        open.editor->setScaleFactor (scale);

        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (0.0f); // every slider at the start of its track
        pumpMessages (150);
    }

    /** A drag with the mouse travelling the given screen distance from where it pressed on
        the component; the events reach the component in its own coordinates, as the
        framework delivers them. */
    struct Drag
    {
        juce::Component& target;
        juce::Point<float> pressOnScreen;

        void to (juce::Point<float> travelOnScreen)
        {
            target.mouseDrag (mouseEvent (target, target.getLocalPoint (nullptr, pressOnScreen + travelOnScreen)));
            pumpMessages (20);
        }
    };

    static Drag press (juce::Component& target, juce::Point<float> at)
    {
        target.mouseDown (mouseEvent (target, at));
        return { target, target.localPointToGlobal (at) };
    }

    /** The screen distance that spans a length along x in a component. */
    static juce::Point<float> drawnWidth (juce::Component& c, float width)
    {
        return c.localPointToGlobal (juce::Point<float> (width, 0.0f)) - c.localPointToGlobal (juce::Point<float>());
    }

    float normalised (int index) const { return processor.getParameters()[index]->getValue(); }

    AudioPluginAudioProcessor processor;
    OpenEditor open { processor };
    juce::Component window;
};

} // namespace

TEST (HostScale, ADragAcrossASlidersDrawnWidthCoversItsRangeAtEveryScale)
{
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale).toStdString());
        ScaledEditor scaled (scale);
        auto& panels = scaled.open.mainScreen().getParameterPanels();

        // The triangle sliders of Frequency and Intensity (parameters 2 and 1).
        for (const auto& [panel, index] : { std::pair<ParameterPanel*, int> { &panels.getFrequencyPanel(), 2 },
                                            std::pair<ParameterPanel*, int> { &panels.getIntensityPanel(), 1 } })
        {
            auto* view = dynamic_cast<FloatParameterPanel*> (panel->getView());
            ASSERT_NE (view, nullptr);
            auto& slider = view->getView().getSlider();
            auto& handle = slider.getHandleBridge();
            ASSERT_FLOAT_EQ (scaled.normalised (index), 0.0f);

            const auto across = ScaledEditor::drawnWidth (slider, slider.getTrackBounds().getWidth());
            EXPECT_NEAR (across.x, slider.getTrackBounds().getWidth() * scale, 1.0e-3f) << "the host's scale reaches the slider";

            auto drag = ScaledEditor::press (handle, handle.getLocalBounds().getCentre().toFloat());
            drag.to (across * 0.25f);
            EXPECT_NEAR (scaled.normalised (index), 0.25f, 1.0e-4f) << "parameter " << index;
            drag.to (across * 0.5f + juce::Point<float> (0.0f, 7.0f)); // the handle has moved on meanwhile
            EXPECT_NEAR (scaled.normalised (index), 0.5f, 1.0e-4f) << "parameter " << index;
            drag.to (across);
            EXPECT_NEAR (scaled.normalised (index), 1.0f, 1.0e-4f) << "parameter " << index;
            handle.mouseUp (mouseEvent (handle, handle.getLocalBounds().getCentre().toFloat()));
        }

        // The crossover handle over the spectrum: its value is the relative x of the
        // frequency across the plot, 10 Hz at 0.
        auto* filter = findFirst<FreqFilter> (scaled.open.mainScreen().getSpectrumCard());
        ASSERT_NE (filter, nullptr);
        auto& crossover = filter->getSlider();
        const auto across = ScaledEditor::drawnWidth (crossover, static_cast<float> (crossover.getWidth()));
        const auto* frequency = dynamic_cast<juce::RangedAudioParameter*> (scaled.processor.getParameters()[2]);
        ASSERT_NE (frequency, nullptr);
        const auto hertz = [frequency] { return frequency->convertFrom0to1 (frequency->getValue()); };
        scaled.processor.getParameters()[2]->setValueNotifyingHost (0.0f); // dragged to the end above
        pumpMessages (150);
        ASSERT_FLOAT_EQ (hertz(), 10.0f);

        auto drag = ScaledEditor::press (crossover, crossover.getHandle().getBounds().getCentre().toFloat());
        for (const auto x : { 0.3f, 0.6f })
        {
            drag.to (across * x);
            EXPECT_NEAR (hertz(), 10.0f * std::pow (10.0f, 3.30103f * x), 0.5f) << "at " << x << " of the plot";
        }
    }
}
