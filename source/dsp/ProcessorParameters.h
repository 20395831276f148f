#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

/** The plug-in parameters the signal path reads once per block. The references do not
    own their parameters; one that the parent does not have stays empty. */
struct ProcessorParameters
{
    juce::AudioParameterChoice* method = nullptr;
    juce::AudioParameterFloat* intensity = nullptr;
    juce::AudioParameterFloat* frequency = nullptr;
    juce::AudioParameterBool* lowBandSolo = nullptr;
};

} // namespace brellis
