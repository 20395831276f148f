/*
 * Forwards each parameter call through live(), which yields the parameter only while the
 * GuardedHandle reports it alive. Once the parameter is gone, every method has a fallback: 0 for
 * numbers, false for flags, empty text or lists, and -1 for the index. The float wrapper adds the
 * plain-range value on top, using the same availability check.
 */
#include "bridge/ParameterHandles.h"

namespace brellis
{

JuceAudioProcessorParameterWrapper::JuceAudioProcessorParameterWrapper (juce::AudioProcessorParameter* parameterToUse)
    : GuardedHandle (dynamic_cast<DestructionBroadcaster*> (parameterToUse)),
      parameter (parameterToUse)
{
}

float JuceAudioProcessorParameterWrapper::getValue() const
{
    auto* p = live();
    return p != nullptr ? p->getValue() : 0.0f;
}

void JuceAudioProcessorParameterWrapper::setValueNotifyingHost (float newNormalisedValue)
{
    if (auto* p = live())
        p->setValueNotifyingHost (newNormalisedValue);
}

void JuceAudioProcessorParameterWrapper::beginChangeGesture()
{
    if (auto* p = live())
        p->beginChangeGesture();
}

void JuceAudioProcessorParameterWrapper::endChangeGesture()
{
    if (auto* p = live())
        p->endChangeGesture();
}

float JuceAudioProcessorParameterWrapper::getDefaultValue() const
{
    auto* p = live();
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

juce::String JuceAudioProcessorParameterWrapper::getNameWithMaximumStringLength (int maximumStringLength) const
{
    auto* p = live();
    return p != nullptr ? p->getName (maximumStringLength) : juce::String();
}

juce::String JuceAudioProcessorParameterWrapper::getLabel() const
{
    auto* p = live();
    return p != nullptr ? p->getLabel() : juce::String();
}

int JuceAudioProcessorParameterWrapper::getNumSteps() const
{
    auto* p = live();
    return p != nullptr ? p->getNumSteps() : 0;
}

bool JuceAudioProcessorParameterWrapper::isDiscrete() const
{
    auto* p = live();
    return p != nullptr && p->isDiscrete();
}

bool JuceAudioProcessorParameterWrapper::isBoolean() const
{
    auto* p = live();
    return p != nullptr && p->isBoolean();
}

juce::String JuceAudioProcessorParameterWrapper::getTextWithNormalisedValue (float normalisedValue, int maximumStringLength) const
{
    auto* p = live();
    return p != nullptr ? p->getText (normalisedValue, maximumStringLength) : juce::String();
}

float JuceAudioProcessorParameterWrapper::getValueForText (const juce::String& text) const
{
    auto* p = live();
    return p != nullptr ? p->getValueForText (text) : 0.0f;
}

int JuceAudioProcessorParameterWrapper::getParameterIndex() const
{
    auto* p = live();
    // Once the parameter is gone this returns -1, not the 0 the other reads fall back to, so it
    // does not match the processor's first parameter.
    return p != nullptr ? p->getParameterIndex() : -1;
}

juce::String JuceAudioProcessorParameterWrapper::getCurrentValueAsText() const
{
    auto* p = live();
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

juce::StringArray JuceAudioProcessorParameterWrapper::getAllValueStrings() const
{
    auto* p = live();
    return p != nullptr ? p->getAllValueStrings() : juce::StringArray();
}

void JuceAudioProcessorParameterWrapper::addListener (ParameterListenerHandle& listener)
{
    // The adapter, not the handle, is what JUCE calls; nothing is registered once the parameter is
    // gone.
    if (auto* p = live())
        p->addListener (listener.getInternalPtr());
}

void JuceAudioProcessorParameterWrapper::removeListener (ParameterListenerHandle& listener)
{
    if (auto* p = live())
        p->removeListener (listener.getInternalPtr());
}

float JuceAudioParameterFloatWrapper::get() const
{
    return isInternalAvailable() ? floatParameter->get() : 0.0f;
}

void JuceAudioParameterFloatWrapper::set (float newPlainValue)
{
    // Compares in the plain range, then converts through the parameter's range. For a linear range
    // of 0 to 10, set (5) sends 0.5 to setValueNotifyingHost, while setting the current value
    // sends nothing.
    if (isInternalAvailable() && floatParameter->get() != newPlainValue)
        floatParameter->setValueNotifyingHost (floatParameter->convertTo0to1 (newPlainValue));
}

} // namespace brellis
