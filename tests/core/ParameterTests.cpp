/*
 * Checks the processor's parameter surface as a host sees it: the flat list and its single group,
 * each parameter's default text and label, the choices of "Method", the curve of "Frequency", the
 * text of "Intensity", and turning text back into values. Every test builds its own processor and
 * reads parameters by ID through the helper below.
 */
#include "core/ParameterFactory.h"
#include "core/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{

using brellis::AudioPluginAudioProcessor;

// Looks a parameter up by its ID and records a test failure tagged with that ID when it is absent.
juce::RangedAudioParameter& parameter (AudioPluginAudioProcessor& processor, const char* id)
{
    auto* p = processor.getParameterState().getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

TEST (Parameters, FlatListHasFourParametersInOrderInOneGroup)
{
    // The flat list the host enumerates must match the parameter tree's contents in both order and
    // number.
    AudioPluginAudioProcessor processor;
    const auto& params = processor.getParameters();

    ASSERT_EQ (params.size(), 4);
    const char* expected[] = { "Method", "Intensity", "Frequency", "Low Band Solo" };

    for (int i = 0; i < 4; ++i)
    {
        // getParameters() hands out base-class pointers, and only the ranged type carries the
        // parameter ID.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), expected[i]);
        // A length limit of 100 is enough to return each full name untruncated.
        EXPECT_EQ (ranged->getName (100), expected[i]);
        EXPECT_EQ (ranged->getVersionHint(), 0);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    // The host can use a single group with a "|" separator to build paths such as
    // "Global|Intensity".
    const auto& tree = processor.getParameterTree();
    ASSERT_EQ (tree.getSubgroups (false).size(), 1);
    const auto* group = tree.getSubgroups (false).getFirst();
    EXPECT_EQ (group->getID(), "Group");
    EXPECT_EQ (group->getName(), "Global");
    EXPECT_EQ (group->getSeparator(), "|");
    EXPECT_EQ (group->getParameters (false).size(), 4);
}

TEST (Parameters, DefaultsTextsAndLabels)
{
    AudioPluginAudioProcessor processor;

    struct Case
    {
        const char* id;
        const char* text;
        const char* label;
    };

    const Case cases[] = { { "Method", "Summing", "" },
                           { "Intensity", "100.0", "%" },
                           { "Frequency", "100.0", "Hz" },
                           { "Low Band Solo", "Off", "" } };

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        EXPECT_EQ (p.getCurrentValueAsText(), c.text) << c.id;
        EXPECT_EQ (p.getLabel(), c.label) << c.id;
        // A fresh processor has not moved any parameter, so each parameter's current value is
        // still its default.
        EXPECT_FLOAT_EQ (p.getValue(), p.getDefaultValue()) << c.id;
    }
}

TEST (Parameters, MethodOffersTwentyFiveChoices)
{
    AudioPluginAudioProcessor processor;
    auto* method = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "Method"));
    ASSERT_NE (method, nullptr);

    // Of the 25 choices, only the first two name a method; indices 2 to 24 are all "N/A".
    ASSERT_EQ (method->choices.size(), 25);
    EXPECT_EQ (method->choices[0], "Summing");
    EXPECT_EQ (method->choices[1], "Linear Phase");

    for (int i = 2; i < 25; ++i)
        EXPECT_EQ (method->choices[i], "N/A");

    juce::AudioProcessorParameter& asHostSeesIt = *method;
    EXPECT_EQ (asHostSeesIt.getNumSteps(), 25);
    // The text "N/A" appears 23 times, and it resolves to index 2, its first entry.
    EXPECT_FLOAT_EQ (method->convertFrom0to1 (asHostSeesIt.getValueForText ("N/A")), 2.0f);
    EXPECT_FLOAT_EQ (method->convertFrom0to1 (asHostSeesIt.getValueForText ("Linear Phase")), 1.0f);
    EXPECT_FLOAT_EQ (method->convertFrom0to1 (asHostSeesIt.getValueForText ("Summing")), 0.0f);
}

TEST (Parameters, FrequencyUsesQuarterSkew)
{
    AudioPluginAudioProcessor processor;
    auto& frequency = parameter (processor, "Frequency");

    // These pairs fit 10 + 990·n⁴; for example, n = 0.5 gives 10 + 990 × 0.0625 = 71.875 Hz.
    const std::pair<float, float> cases[] = {
        { 0.0f, 10.0f }, { 0.25f, 13.8671875f }, { 0.5f, 71.875f }, { 0.75f, 323.2421875f }, { 1.0f, 1000.0f }
    };

    for (auto [normalised, hz] : cases)
        EXPECT_NEAR (frequency.convertFrom0to1 (normalised), hz, 1.0e-3f) << normalised;

    // This is the inverse: ((100 − 10) / 990)^0.25 ≈ 0.5491, so the 100 Hz default sits a little
    // past the middle of the control.
    EXPECT_NEAR (frequency.convertTo0to1 (100.0f), 0.5491f, 1.0e-4f);
}

TEST (Parameters, IntensityIsLinearAndKeepsItsTextWhateverTheLengthLimit)
{
    AudioPluginAudioProcessor processor;
    auto& intensity = parameter (processor, "Intensity");

    // A normalised value of 0.37 maps to 37, so Intensity runs linearly from 0 to 100.
    EXPECT_FLOAT_EQ (intensity.convertFrom0to1 (0.37f), 37.0f);
    // Both a limit of 2 and one of 1024 give the same one-decimal text, so the length limit never
    // shortens it.
    EXPECT_EQ (intensity.getText (intensity.convertTo0to1 (37.0f), 2), "37.0");
    EXPECT_EQ (intensity.getText (intensity.convertTo0to1 (50.0f), 1024), "50.0");

    auto& frequency = parameter (processor, "Frequency");
    // Frequency's text is also not cut down to the limit: "1000.0" is six characters against a
    // limit of 3.
    EXPECT_EQ (frequency.getText (1.0f, 3), "1000.0");
}

TEST (Parameters, TextToValueFollowsFrameworkDefaults)
{
    AudioPluginAudioProcessor processor;
    auto& intensity = parameter (processor, "Intensity");
    auto& frequency = parameter (processor, "Frequency");
    auto& solo = parameter (processor, "Low Band Solo");

    // The trailing " %" does not stop "42.5" from being read as 42.5.
    EXPECT_FLOAT_EQ (intensity.convertFrom0to1 (intensity.getValueForText ("42.5 %")), 42.5f);
    EXPECT_NEAR (frequency.convertFrom0to1 (frequency.getValueForText ("250")), 250.0f, 1.0e-2f);
    EXPECT_FLOAT_EQ (solo.getValueForText ("On"), 1.0f);
    EXPECT_FLOAT_EQ (solo.getValueForText ("Off"), 0.0f);

    // Setting the normalised value to 1 switches the solo on, and its text then reads "On".
    solo.setValueNotifyingHost (1.0f);
    EXPECT_EQ (solo.getCurrentValueAsText(), "On");
}

} // namespace
