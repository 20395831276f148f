#pragma once

#include "analysis/SpectrumAnalyzer.h"
#include "bridge/GuardedHandle.h"

#include <functional>
#include <memory>

namespace brellis
{

/** An analyser the editor side does not own, as handed to it with each frame. Its
    queries return 0 once the analyser is gone. */
class SpectrumAnalyzerWrapper : public GuardedHandle
{
public:
    explicit SpectrumAnalyzerWrapper (SpectrumAnalyzer* analyzerToUse)
        : GuardedHandle (analyzerToUse), analyzer (analyzerToUse) {}

    SpectrumAnalyzer* getInternalPtr() const noexcept { return analyzer; }

    int getFFTOrder() const { return isInternalAvailable() ? analyzer->getFFTOrder() : 0; }
    int getFFTSize() const { return isInternalAvailable() ? analyzer->getFFTSize() : 0; }
    int getBinSize() const { return isInternalAvailable() ? analyzer->getBinSize() : 0; }
    int getFFTOverlapCount() const { return isInternalAvailable() ? analyzer->getFFTOverlapCount() : 0; }
    int getNumChannels() const { return isInternalAvailable() ? analyzer->getNumChannels() : 0; }

private:
    SpectrumAnalyzer* analyzer;
};

/** One analysis frame, copied out of the analyser's own buffer when it is made, so it
    stays valid after the analyser has moved on. */
class SpectrumAnalyzerSpectrumDataWrapper
{
public:
    explicit SpectrumAnalyzerSpectrumDataWrapper (const SpectrumData& frame) : spectrum (frame) {}

    /** numChannels x binSize linear magnitudes. */
    const juce::AudioBuffer<float>& getSpectrum() const noexcept { return spectrum; }

private:
    juce::AudioBuffer<float> spectrum;
};

class SpectrumAnalyzerListenerHandle;

/** The analyser listener that a SpectrumAnalyzerListenerHandle registers. For each frame,
    if a callback is set, it wraps the analyser and a copy of the frame and calls the
    callback with both, synchronously on the thread that feeds the analyser. */
class SpectrumAnalyzerBridgingListener : public SpectrumAnalyzer::IListener
{
public:
    explicit SpectrumAnalyzerBridgingListener (SpectrumAnalyzerListenerHandle& ownerToUse) noexcept : owner (ownerToUse) {}

    void onAnalysisFrame (SpectrumAnalyzer* analyzer, const SpectrumData& frame) override;

private:
    SpectrumAnalyzerListenerHandle& owner;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SpectrumAnalyzerBridgingListener)
    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerBridgingListener)
};

/** Owns one SpectrumAnalyzerBridgingListener and the callback it forwards to. */
class SpectrumAnalyzerListenerHandle
{
public:
    /** Both handles are made for the frame; the data handle may be kept. */
    using Callback = std::function<void (SpectrumAnalyzerWrapper& analyzer,
                                         std::shared_ptr<SpectrumAnalyzerSpectrumDataWrapper> frame)>;

    SpectrumAnalyzerListenerHandle() : adapter (std::make_unique<SpectrumAnalyzerBridgingListener> (*this)) {}

    void setOnAnalysisFrame (Callback newCallback) { callback = std::move (newCallback); }
    Callback getOnAnalysisFrame() const { return callback; }

    SpectrumAnalyzerBridgingListener* getInternalPtr() noexcept { return adapter.get(); }

private:
    Callback callback;
    std::unique_ptr<SpectrumAnalyzerBridgingListener> adapter;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerListenerHandle)
};

/** An analyser owned by the editor side. Message thread. */
class OwnedSpectrumAnalyzerWrapper
{
public:
    OwnedSpectrumAnalyzerWrapper (int numChannels, int fftOrder)
        : analyzer (std::make_unique<SpectrumAnalyzer> (numChannels, fftOrder)) {}

    SpectrumAnalyzer* getInternalPtr() const noexcept { return analyzer.get(); }

    int getFFTOrder() const { return analyzer->getFFTOrder(); }
    int getFFTSize() const { return analyzer->getFFTSize(); }
    int getBinSize() const { return analyzer->getBinSize(); }
    int getFFTOverlapCount() const { return analyzer->getFFTOverlapCount(); }
    int getNumChannels() const { return analyzer->getNumChannels(); }

    /** Feeds the buffer's audio; every frame it completes reaches the listeners now. */
    void addSamplesWithBuffer (const juce::AudioBuffer<float>& buffer) { analyzer->addSamples (buffer); }

    void addListener (SpectrumAnalyzerListenerHandle& listener) { analyzer->addListener (listener.getInternalPtr()); }

    /** Acts only on the message thread. */
    void removeListener (SpectrumAnalyzerListenerHandle& listener)
    {
        if (GuardedHandle::isOnMessageThread())
            analyzer->removeListener (listener.getInternalPtr());
    }

private:
    std::unique_ptr<SpectrumAnalyzer> analyzer;
};

} // namespace brellis
