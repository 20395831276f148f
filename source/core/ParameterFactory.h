#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

/** A framework parameter that announces its destruction, so that the editor's handles on
    it know when it is gone. */
template <typename Parameter>
class DestructionBroadcastingParameter : public Parameter, public DestructionBroadcaster
{
public:
    using Parameter::Parameter;
    ~DestructionBroadcastingParameter() override { notifyDestructionListeners(); }
};

/** Builds the plug-in's four host parameters. */
class ParameterFactory
{
public:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();

    static std::unique_ptr<juce::AudioParameterChoice> makeMethodParameter();
    static std::unique_ptr<juce::AudioParameterFloat> makeIntensityParameter();
    static std::unique_ptr<juce::AudioParameterFloat> makeFrequencyParameter();
    static std::unique_ptr<juce::AudioParameterBool> makeLowBandSoloParameter();

    static constexpr const char* groupID = "Group";
    static constexpr const char* groupName = "Global";
    static constexpr const char* methodID = "Method";
    static constexpr const char* intensityID = "Intensity";
    static constexpr const char* frequencyID = "Frequency";
    static constexpr const char* lowBandSoloID = "Low Band Solo";

    static constexpr int numMethodChoices = 25;
    static constexpr float minFrequency = 10.0f;
    static constexpr float maxFrequency = 1000.0f;
    static constexpr float frequencySkew = 0.25f;
    static constexpr float defaultFrequency = 100.0f;
    static constexpr float minIntensity = 0.0f;
    static constexpr float maxIntensity = 100.0f;
    static constexpr float defaultIntensity = 100.0f;
};

} // namespace brellis
