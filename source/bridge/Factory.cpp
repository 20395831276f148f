/*
 * Creates the editor side's listener and parameter handles, and keeps the one process-wide factory
 * that the models go through. Each listener maker returns a fresh handle. makeFloatParameter
 * returns a float handle only for a float parameter that still exists. Factory keeps its instance
 * in a function-local static slot that setShared replaces.
 */
#include "bridge/Factory.h"

namespace brellis
{

std::shared_ptr<ParameterListenerHandle> JuceWrapperFactory::makeParameterListener() const
{
    return std::make_shared<ParameterListenerHandle>();
}

std::shared_ptr<ChangeListenerHandle> JuceWrapperFactory::makeChangeListener() const
{
    return std::make_shared<ChangeListenerHandle>();
}

std::shared_ptr<DestructionListenerHandle> JuceWrapperFactory::makeDestructionListener() const
{
    return std::make_shared<DestructionListenerHandle>();
}

std::shared_ptr<ValueTreeListenerHandle> JuceWrapperFactory::makeValueTreeListener() const
{
    return std::make_shared<ValueTreeListenerHandle>();
}

std::shared_ptr<JuceAudioParameterFloatWrapper> JuceWrapperFactory::makeFloatParameter (const JuceAudioProcessorParameterWrapper& parameter) const
{
    // A handle whose parameter is already gone yields null rather than a wrapper around a dead
    // pointer.
    if (! parameter.isInternalAvailable())
        return nullptr;

    if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter.getInternalPtr()))
        return std::make_shared<JuceAudioParameterFloatWrapper> (floatParameter);

    return nullptr;
}

std::shared_ptr<SpectrumAnalyzerListenerHandle> KivAudioWrapperFactory::makeSpectrumAnalyzerListener() const
{
    return std::make_shared<SpectrumAnalyzerListenerHandle>();
}

std::unique_ptr<OwnedSpectrumAnalyzerWrapper> KivAudioWrapperFactory::makeSpectrumAnalyzer (int numChannels, int fftOrder) const
{
    return std::make_unique<OwnedSpectrumAnalyzerWrapper> (numChannels, fftOrder);
}

std::shared_ptr<KivAudioWrapperFactory>& Factory::slot()
{
    // This is made on the first call, so shared() works before any setShared; a null argument to
    // setShared leaves it as it is.
    static std::shared_ptr<KivAudioWrapperFactory> factory = std::make_shared<KivAudioWrapperFactory>();
    return factory;
}

KivAudioWrapperFactory& Factory::shared()
{
    return *slot();
}

void Factory::setShared (std::shared_ptr<KivAudioWrapperFactory> factory)
{
    if (factory != nullptr)
        slot() = std::move (factory);
}

} // namespace brellis
