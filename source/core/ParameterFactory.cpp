/*
 * Builds the plug-in's four host parameters as destruction-broadcasting framework parameters and
 * gathers them into one group for the value-tree state's layout. Each make function returns a
 * fresh parameter, and makeParameterLayout() adds all four in a fixed order, which becomes their
 * order within the group.
 */
#include "core/ParameterFactory.h"

namespace brellis
{

namespace
{
    // The value is shown with one decimal place, so 47.26 reads as "47.3".
    juce::String oneDecimal (float value, int /*maximumStringLength*/)
    {
        // The host's length limit is ignored on purpose: a cut-off number would read
        // as a different value.
        return juce::String (value, 1);
    }
} // namespace

// The choice list is padded to numMethodChoices entries, so with 25 choices, indices 2 to 24 are
// named "N/A"; the parameter starts at index 0.
std::unique_ptr<juce::AudioParameterChoice> ParameterFactory::makeMethodParameter()
{
    // Index 1 is the linear-phase method; the spare choices process by summing.
    juce::StringArray choices { "Summing", "Linear Phase" };

    for (int i = 2; i < numMethodChoices; ++i)
        choices.add ("N/A");

    // Each parameter uses its ID as its display name too, with version hint 0.
    return std::make_unique<DestructionBroadcastingParameter<juce::AudioParameterChoice>> (juce::ParameterID { methodID, 0 },
                                                         methodID,
                                                         choices,
                                                         0);
}

// The range runs from 0 to 100 with no step and a linear skew; the default is the maximum.
std::unique_ptr<juce::AudioParameterFloat> ParameterFactory::makeIntensityParameter()
{
    return std::make_unique<DestructionBroadcastingParameter<juce::AudioParameterFloat>> (
        juce::ParameterID { intensityID, 0 },
        intensityID,
        juce::NormalisableRange<float> (minIntensity, maxIntensity, 0.0f, 1.0f),
        defaultIntensity,
        juce::AudioParameterFloatAttributes()
            .withLabel ("%")
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withStringFromValueFunction (oneDecimal));
}

// A skew of 0.25 gives more of the control's travel to low frequencies: a normalised 0.5 maps to
// 10 + 990 × 0.5⁴ ≈ 71.9 Hz.
std::unique_ptr<juce::AudioParameterFloat> ParameterFactory::makeFrequencyParameter()
{
    return std::make_unique<DestructionBroadcastingParameter<juce::AudioParameterFloat>> (
        juce::ParameterID { frequencyID, 0 },
        frequencyID,
        juce::NormalisableRange<float> (minFrequency, maxFrequency, 0.0f, frequencySkew, false),
        defaultFrequency,
        juce::AudioParameterFloatAttributes()
            .withLabel ("Hz")
            .withCategory (juce::AudioProcessorParameter::genericParameter)
            .withStringFromValueFunction (oneDecimal));
}

// The parameter starts off, and the host shows "On" or "Off" instead of a number.
std::unique_ptr<juce::AudioParameterBool> ParameterFactory::makeLowBandSoloParameter()
{
    return std::make_unique<DestructionBroadcastingParameter<juce::AudioParameterBool>> (
        juce::ParameterID { lowBandSoloID, 0 },
        lowBandSoloID,
        false,
        juce::AudioParameterBoolAttributes().withStringFromValueFunction (
            [] (bool value, int) { return value ? juce::String ("On") : juce::String ("Off"); }));
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterFactory::makeParameterLayout()
{
    // The "|" is the separator the group uses when joining group names into a path.
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> (groupID, groupName, "|");
    group->addChild (makeMethodParameter());
    group->addChild (makeIntensityParameter());
    group->addChild (makeFrequencyParameter());
    group->addChild (makeLowBandSoloParameter());

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (group));
    return layout;
}

} // namespace brellis
