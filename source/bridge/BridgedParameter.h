#pragma once

#include "bridge/ObservableParameters.h"
#include "bridge/ParameterHandles.h"
#include "bridge/ParameterListener.h"

#include <memory>

namespace brellis
{

/** The editor-side model of one host parameter.

    It registers its listener handle with the parameter; value changes raised on any thread
    reach willChange on the message thread, one per change, in order. Destroying the model
    unregisters the listener, and events still on their way are dropped. Message thread.
*/
class BridgedParameter : public virtual ObservableAudioProcessorParameter
{
public:
    BridgedParameter (std::shared_ptr<JuceAudioProcessorParameterWrapper> parameter,
                      std::shared_ptr<ParameterListenerHandle> listener);
    ~BridgedParameter() override;

    Publisher<ModelChange>& willChange() override { return willChangePublisher; }

    float normalizedValue() const override { return parameter->getValue(); }
    int numSteps() const override { return parameter->getNumSteps(); }
    bool isDiscrete() const override { return parameter->isDiscrete(); }
    bool isBoolean() const override { return parameter->isBoolean(); }
    juce::String currentValueAsText() const override { return parameter->getCurrentValueAsText(); }
    juce::String name() const override { return parameter->getNameWithMaximumStringLength (maxNameLength); }
    juce::String label() const override { return parameter->getLabel(); }
    float defaultValue() const override { return parameter->getDefaultValue(); }
    int parameterIndex() const override { return parameter->getParameterIndex(); }
    void beginChangeGesture() override { parameter->beginChangeGesture(); }
    void endChangeGesture() override { parameter->endChangeGesture(); }
    void setValueNotifyingHost (float newNormalisedValue) override { parameter->setValueNotifyingHost (newNormalisedValue); }
    void setValueToDefault() override { setValueNotifyingHost (defaultValue()); }
    juce::String getText (float normalisedValue) const override { return parameter->getTextWithNormalisedValue (normalisedValue, maxTextLength); }
    float getValueForText (const juce::String& text) const override { return parameter->getValueForText (text); }
    juce::StringArray allValueStrings() const override { return parameter->getAllValueStrings(); }

    const std::shared_ptr<JuceAudioProcessorParameterWrapper>& getParameterHandle() const noexcept { return parameter; }

    static constexpr int maxNameLength = 50;
    static constexpr int maxTextLength = 100;

private:
    std::shared_ptr<JuceAudioProcessorParameterWrapper> parameter;
    std::shared_ptr<ParameterListenerHandle> listener;
    Publisher<ModelChange> willChangePublisher;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BridgedParameter)
    JUCE_DECLARE_NON_COPYABLE (BridgedParameter)
};

/** The model of a float parameter, made from the model of the same parameter: it shares
    that model's parameter handle and registers a listener of its own. On a parameter that
    is not a float parameter, rangedValue() is 0 and setRangedValueNotifyingHost() does
    nothing. */
class BridgedFloatParameter : public BridgedParameter,
                              public ObservableAudioParameterFloat
{
public:
    explicit BridgedFloatParameter (const BridgedParameter& source);

    float rangedValue() const override;
    void setRangedValueNotifyingHost (float newPlainValue) override;
};

} // namespace brellis
