/*
 * Keeps an editor-side model of a host parameter in step with it: a listener handle registered
 * with the parameter sends an empty change on willChange for each value change. The float variant
 * reads and writes the plain value through a float view made from the same handle.
 */
#include "bridge/BridgedParameter.h"

#include "bridge/Factory.h"

namespace brellis
{

BridgedParameter::BridgedParameter (std::shared_ptr<JuceAudioProcessorParameterWrapper> parameterToUse,
                                    std::shared_ptr<ParameterListenerHandle> listenerToUse)
    : parameter (std::move (parameterToUse)),
      listener (std::move (listenerToUse))
{
    // Through the weak reference, a change arriving once the model is gone finds nothing and is
    // dropped.
    listener->setParameterValueChanged ([weakThis = juce::WeakReference<BridgedParameter> (this)] (int, float)
    {
        if (auto* model = weakThis.get())
            model->willChangePublisher.send ({});
    });

    parameter->addListener (*listener);
}

BridgedParameter::~BridgedParameter()
{
    // Once this returns, no thread is inside the listener any more (the parameter calls
    // its listeners under the same lock).
    parameter->removeListener (*listener);
    // Cleared after the removal, so no later call through weakThis reaches a model being
    // destroyed.
    masterReference.clear();
}

BridgedFloatParameter::BridgedFloatParameter (const BridgedParameter& source)
    : BridgedParameter (source.getParameterHandle(), Factory::shared().makeParameterListener())
{
}

float BridgedFloatParameter::rangedValue() const
{
    // A float view is made on each call; it is null for a parameter that is not a float parameter,
    // giving 0.
    auto floatParameter = Factory::shared().makeFloatParameter (*getParameterHandle());
    return floatParameter != nullptr ? floatParameter->get() : 0.0f;
}

void BridgedFloatParameter::setRangedValueNotifyingHost (float newPlainValue)
{
    if (auto floatParameter = Factory::shared().makeFloatParameter (*getParameterHandle()))
        floatParameter->set (newPlainValue);
}

} // namespace brellis
