#pragma once

#include "bridge/GuardedHandle.h"
#include "bridge/ParameterListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace brellis
{

/** A host parameter as the editor side sees it.

    The handle follows the parameter's life when the parameter is a DestructionBroadcaster
    (every parameter the processor makes is one). Once the parameter is gone, reads return
    defaults (0, false, empty text) and writes and listener calls do nothing. Reads may come
    from any thread; writes and gestures come from the message thread.
*/
class JuceAudioProcessorParameterWrapper : public GuardedHandle
{
public:
    explicit JuceAudioProcessorParameterWrapper (juce::AudioProcessorParameter* parameterToUse);

    juce::AudioProcessorParameter* getInternalPtr() const noexcept { return parameter; }

    float getValue() const;

    /** Sets the normalised value, then notifies the parameter's listeners and the host. */
    void setValueNotifyingHost (float newNormalisedValue);
    void beginChangeGesture();
    void endChangeGesture();

    float getDefaultValue() const;
    juce::String getNameWithMaximumStringLength (int maximumStringLength) const;
    juce::String getLabel() const;
    int getNumSteps() const;
    bool isDiscrete() const;
    bool isBoolean() const;
    juce::String getTextWithNormalisedValue (float normalisedValue, int maximumStringLength) const;
    float getValueForText (const juce::String& text) const;
    int getParameterIndex() const;
    juce::String getCurrentValueAsText() const;
    juce::StringArray getAllValueStrings() const;

    void addListener (ParameterListenerHandle& listener);

    /** Acts on any thread while the parameter lives (the parameter locks its own list). */
    void removeListener (ParameterListenerHandle& listener);

protected:
    juce::AudioProcessorParameter* live() const noexcept { return isInternalAvailable() ? parameter : nullptr; }

private:
    juce::AudioProcessorParameter* parameter;
};

/** A float parameter: everything above plus its plain value. */
class JuceAudioParameterFloatWrapper : public JuceAudioProcessorParameterWrapper
{
public:
    explicit JuceAudioParameterFloatWrapper (juce::AudioParameterFloat* parameterToUse)
        : JuceAudioProcessorParameterWrapper (parameterToUse), floatParameter (parameterToUse) {}

    /** The value in the parameter's own range. */
    float get() const;

    /** When the plain value differs from the current one, sets it through the parameter's
        range and notifies the listeners and the host; an equal value does nothing. Begins
        and ends no gesture. */
    void set (float newPlainValue);

private:
    juce::AudioParameterFloat* floatParameter;
};

} // namespace brellis
