#pragma once

#include "bridge/BridgingDestructionListener.h"
#include "bridge/ChangeListener.h"
#include "bridge/ParameterHandles.h"
#include "bridge/ParameterListener.h"
#include "bridge/SpectrumAnalyzerWrappers.h"
#include "bridge/ValueTreeListener.h"

#include <memory>

namespace brellis
{

/** Makes the listener handles and parameter handles the editor-side models use. */
class JuceWrapperFactory
{
public:
    virtual ~JuceWrapperFactory() = default;

    /** Each a new listener handle with its adapter and no callback set. */
    virtual std::shared_ptr<ParameterListenerHandle> makeParameterListener() const;
    virtual std::shared_ptr<ChangeListenerHandle> makeChangeListener() const;
    virtual std::shared_ptr<DestructionListenerHandle> makeDestructionListener() const;
    virtual std::shared_ptr<ValueTreeListenerHandle> makeValueTreeListener() const;

    /** A float-parameter handle on the same parameter; null when it is not a float parameter. */
    virtual std::shared_ptr<JuceAudioParameterFloatWrapper> makeFloatParameter (const JuceAudioProcessorParameterWrapper& parameter) const;
};

/** Adds the analyser's listener handle and the analyser itself. */
class KivAudioWrapperFactory : public JuceWrapperFactory
{
public:
    virtual std::shared_ptr<SpectrumAnalyzerListenerHandle> makeSpectrumAnalyzerListener() const;
    virtual std::unique_ptr<OwnedSpectrumAnalyzerWrapper> makeSpectrumAnalyzer (int numChannels, int fftOrder) const;
};

/** The process-wide factory slot every model makes its handles through. The root view sets
    it before it makes any model; it stays set after an editor closes. Until it is set, a
    plain KivAudioWrapperFactory serves. Message thread. */
class Factory
{
public:
    static KivAudioWrapperFactory& shared();
    static void setShared (std::shared_ptr<KivAudioWrapperFactory> factory);

private:
    static std::shared_ptr<KivAudioWrapperFactory>& slot();
};

} // namespace brellis
