#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

namespace brellis
{

namespace detail
{
    // The framework's parameter classes keep their value in a private member and store it
    // in a private setValue. Explicit instantiation may name private members, which lets
    // the guarded setValue below store a checked value exactly as the framework would.
    template <typename Tag, typename Tag::Type member>
    struct PrivateMember
    {
        friend typename Tag::Type privateMember (Tag) { return member; }
    };

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-template-friend")

    template <typename Parameter>
    struct ValueOf
    {
        using Type = std::atomic<float> Parameter::*;
        friend Type privateMember (ValueOf);
    };

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    template struct PrivateMember<ValueOf<juce::AudioParameterFloat>, &juce::AudioParameterFloat::value>;
    template struct PrivateMember<ValueOf<juce::AudioParameterChoice>, &juce::AudioParameterChoice::value>;
    template struct PrivateMember<ValueOf<juce::AudioParameterBool>, &juce::AudioParameterBool::value>;
} // namespace detail

/** A framework parameter that announces its destruction, so that the editor's handles on
    it know when it is gone, and that never holds a value outside its range: a
    non-finite normalised value (from a host or a restored session) sets the default, a
    finite one is limited to 0..1. */
template <typename Parameter>
class DestructionBroadcastingParameter : public Parameter, public DestructionBroadcaster
{
public:
    using Parameter::Parameter;
    ~DestructionBroadcastingParameter() override { notifyDestructionListeners(); }

    /** The normalised value a parameter takes for any value it is handed. */
    static float checkedNormalisedValue (float newValue, float normalisedDefault) noexcept
    {
        return std::isfinite (newValue) ? juce::jlimit (0.0f, 1.0f, newValue) : normalisedDefault;
    }

private:
    void setValue (float newValue) override
    {
        auto& parameter = static_cast<Parameter&> (*this);
        const auto& asParameter = static_cast<const juce::AudioProcessorParameter&> (*this);
        const auto checked = checkedNormalisedValue (newValue, asParameter.getDefaultValue());
        auto& stored = parameter.*privateMember (detail::ValueOf<Parameter>());

        if constexpr (std::is_same_v<Parameter, juce::AudioParameterBool>)
        {
            stored = checked;
            this->valueChanged (parameter.get());
        }
        else if constexpr (std::is_same_v<Parameter, juce::AudioParameterChoice>)
        {
            stored = parameter.convertFrom0to1 (checked);
            this->valueChanged (parameter.getIndex());
        }
        else
        {
            stored = parameter.convertFrom0to1 (checked);
            this->valueChanged (parameter.get());
        }
    }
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
