#pragma once

#include "bridge/ObservableParameters.h"
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "editor/shell/PluginView.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test
{

/** The design's colours, written out here rather than taken from the palette the views
    paint with, so that a wrong palette entry shows up in the images. */
namespace designColour
{
inline const juce::Colour background { 0xff2a292fu };
inline const juce::Colour darkGray { 0xff444444u };
inline const juce::Colour orangeDark { 0xffdb5c5cu };
inline const juce::Colour orangeLight { 0xffffb341u };
inline const juce::Colour backdrop = juce::Colour (0xff36343bu).withAlpha (0.7f);
} // namespace designColour

/** The colour a base colour shows at a point under the light overlay: four stops (black
    at 0.3 opacity at 0, #1D192B at 0.1 at 0.55, #676379 at 0.05 at 0.65, white at 0.05 at
    1) along the line from the bottom-left corner to the top-right one. */
inline juce::Colour underLight (juce::Colour base, juce::Point<float> p, juce::Rectangle<float> bounds)
{
    struct Stop { juce::Colour colour; double at; };
    const Stop stops[] = { { juce::Colour (0xff000000u).withAlpha (0.3f), 0.0 },
                           { juce::Colour (0xff1d192bu).withAlpha (0.1f), 0.55 },
                           { juce::Colour (0xff676379u).withAlpha (0.05f), 0.65 },
                           { juce::Colour (0xffffffffu).withAlpha (0.05f), 1.0 } };

    const auto from = bounds.getBottomLeft(), axis = bounds.getTopRight() - from;
    const auto t = juce::jlimit (0.0, 1.0, (double) ((p - from).getDotProduct (axis) / axis.getDotProduct (axis)));

    auto light = stops[3].colour;

    for (int i = 0; i < 3; ++i)
        if (t <= stops[i + 1].at)
        {
            light = stops[i].colour.interpolatedWith (stops[i + 1].colour, (float) ((t - stops[i].at) / (stops[i + 1].at - stops[i].at)));
            break;
        }

    return base.overlaidWith (light);
}

/** Colours equal within a tolerance per channel (8-bit steps). */
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto d = juce::jmax (std::abs ((int) actual.getRed() - (int) expected.getRed()),
                               std::abs ((int) actual.getGreen() - (int) expected.getGreen()),
                               std::abs ((int) actual.getBlue() - (int) expected.getBlue()));

    if (d <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got #" << actual.toDisplayString (false) << ", expected #"
                                         << expected.toDisplayString (false);
}

/** A mouse event on the component at the position (in its coordinates). */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, int clicks = 1,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    bool wasDragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, position, now, clicks, wasDragged);
}

/** Press and release at one place: a click, or the second click of a double click. */
inline void click (juce::Component& c, juce::Point<float> position, int clicks = 1,
                   juce::ModifierKeys keys = {})
{
    const auto mods = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
    c.mouseDown (mouseEvent (c, position, clicks, mods));
    c.mouseUp (mouseEvent (c, position, clicks, keys));
}

/** A parameter model that records what a control does to it, as a host would see it.
    Normalised values map linearly to 0..100 and back, with one decimal in the text; its
    willChange arrives on the message thread after each set, as the bridged models'. */
class RecordingParameter : public brellis::ObservableAudioProcessorParameter
{
public:
    explicit RecordingParameter (juce::String nameToUse = "Amount", float initial = 0.5f, float defaultNormalised = 1.0f,
                                 juce::StringArray values = {}, bool isBooleanParameter = false)
        : parameterName (std::move (nameToUse)), value (initial), defaultNormalisedValue (defaultNormalised),
          valueStrings (std::move (values)), boolean (isBooleanParameter)
    {
    }

    brellis::Publisher<brellis::ModelChange>& willChange() override { return publisher; }

    float normalizedValue() const override { return value; }
    int numSteps() const override { return valueStrings.isEmpty() ? 0x7fffffff : valueStrings.size(); }
    bool isDiscrete() const override { return ! valueStrings.isEmpty(); }
    bool isBoolean() const override { return boolean; }
    juce::String currentValueAsText() const override { return getText (value); }
    juce::String name() const override { return parameterName; }
    juce::String label() const override { return "%"; }
    float defaultValue() const override { return defaultNormalisedValue; }
    int parameterIndex() const override { return 0; }

    void beginChangeGesture() override { log.push_back ("begin"); }
    void endChangeGesture() override { log.push_back ("end"); }

    void setValueNotifyingHost (float v) override
    {
        log.push_back ("set " + juce::String (v, 4).toStdString());
        hostSets (v);
    }

    void setValueToDefault() override
    {
        log.push_back ("default");
        hostSets (defaultNormalisedValue);
    }

    juce::String getText (float v) const override
    {
        if (! valueStrings.isEmpty())
            return valueStrings[juce::jlimit (0, valueStrings.size() - 1, juce::roundToInt (v * (float) (valueStrings.size() - 1)))];

        return juce::String (v * 100.0f, 1);
    }

    float getValueForText (const juce::String& text) const override
    {
        if (! valueStrings.isEmpty())
            return (float) juce::jmax (0, valueStrings.indexOf (text)) / (float) (valueStrings.size() - 1);

        return text.getFloatValue() / 100.0f;
    }

    juce::StringArray allValueStrings() const override { return valueStrings; }

    /** A change from outside the editor (host, automation). */
    void hostSets (float v)
    {
        value = v;
        poster.post ([this] { publisher.send ({}); });
    }

    std::vector<std::string> log;

private:
    juce::String parameterName;
    float value, defaultNormalisedValue;
    juce::StringArray valueStrings;
    bool boolean;
    brellis::Publisher<brellis::ModelChange> publisher;
    brellis::MessageThreadPoster poster;
};

/** An editor opened on a processor, as a host opens it, at the size given. */
struct OpenEditor
{
    explicit OpenEditor (brellis::AudioPluginAudioProcessor& processor, int width = 810, int height = 460)
        : editor (processor.createEditor())
    {
        host = dynamic_cast<brellis::AudioPluginAudioProcessorEditor*> (editor.get());
        editor->setSize (width, height);
    }

    brellis::PluginView& view() const { return host->getRootView(); }
    brellis::MainScreen& mainScreen() const { return view().getContentView().getMainScreen(); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    brellis::AudioPluginAudioProcessorEditor* host = nullptr;
};

} // namespace tolvane::test
