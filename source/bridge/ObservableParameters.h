#pragma once

#include "bridge/ObservableObject.h"

#include <juce_core/juce_core.h>

namespace brellis
{

/** A host parameter as the parameter controls see it. Message thread. Every value is read
    from the parameter when asked; willChange is published after each value change of the
    parameter, whoever made it. */
class ObservableAudioProcessorParameter : public virtual ObservableObject
{
public:
    virtual float normalizedValue() const = 0;
    virtual int numSteps() const = 0;
    virtual bool isDiscrete() const = 0;
    virtual bool isBoolean() const = 0;
    virtual juce::String currentValueAsText() const = 0;

    /** The parameter's name, at most 50 characters. */
    virtual juce::String name() const = 0;
    virtual juce::String label() const = 0;

    /** Normalised. */
    virtual float defaultValue() const = 0;
    virtual int parameterIndex() const = 0;

    /** An edit is beginChangeGesture, any number of setValueNotifyingHost, endChangeGesture. */
    virtual void beginChangeGesture() = 0;
    virtual void endChangeGesture() = 0;
    virtual void setValueNotifyingHost (float newNormalisedValue) = 0;

    /** setValueNotifyingHost (defaultValue()). */
    virtual void setValueToDefault() = 0;

    /** The text for a normalised value, at most 100 characters. */
    virtual juce::String getText (float normalisedValue) const = 0;
    virtual float getValueForText (const juce::String& text) const = 0;
    virtual juce::StringArray allValueStrings() const = 0;
};

/** A float parameter: adds the value in the parameter's own range. */
class ObservableAudioParameterFloat : public virtual ObservableAudioProcessorParameter
{
public:
    virtual float rangedValue() const = 0;

    /** Sets the plain value through the parameter's range and notifies the host; an equal
        value does nothing. Begins no gesture of its own. */
    virtual void setRangedValueNotifyingHost (float newPlainValue) = 0;
};

} // namespace brellis
