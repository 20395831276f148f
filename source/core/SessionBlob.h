#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

/** Reading a session blob that a host hands back, whatever its bytes. */
struct SessionBlob
{
    /** The "STATE" tree of a blob, or an invalid tree for anything that is not one
        (garbage, damaged data, another plug-in's state). Never reads past the data. */
    static juce::ValueTree read (const void* data, int sizeInBytes);

    /** Makes every stored parameter value one the parameter can hold: a value that is not
        a finite number becomes the parameter's default, a finite one is limited to its
        range. Entries for unknown parameters are left alone. */
    static void checkParameterValues (juce::ValueTree& parametersTree, juce::AudioProcessorValueTreeState& parameters);
};

} // namespace brellis
