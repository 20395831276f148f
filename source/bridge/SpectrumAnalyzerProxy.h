#pragma once

#include "analysis/AudioBufferProvider.h"
#include "bridge/Factory.h"
#include "bridge/SpectrumProvider.h"

#include <functional>
#include <memory>
#include <optional>

namespace brellis
{

/** One analysis frame kept by the editor side, as one array per channel. */
struct SpectrumDataProxy
{
    explicit SpectrumDataProxy (const SpectrumAnalyzerSpectrumDataWrapper& data);

    SpectrumFrame spectrum;
};

/** The editor-side spectrum analyser: feeds every buffer its buffer provider publishes to
    an analyser and republishes every frame the analyser produces.

    When the provider's channel count changes, the analyser is replaced by a new one for the
    new count; the samples the old one had collected are discarded. Message thread only.
*/
class SpectrumAnalyzerProxy : public SpectrumProviderWithPublisher
{
public:
    static constexpr int defaultFFTOrder = 13;

    using MakeAnalyzerFunction = std::function<std::unique_ptr<OwnedSpectrumAnalyzerWrapper> (int numChannels)>;

    /** Makes an analyser of order 13 through Factory::shared(). */
    static std::unique_ptr<OwnedSpectrumAnalyzerWrapper> makeDefaultAnalyzer (int numChannels);

    /** The provider must outlive the proxy and should report a channel count (a provider
        without one gets an analyser of 0 channels until its count is published). */
    explicit SpectrumAnalyzerProxy (AudioBufferProvider& bufferProvider,
                                    MakeAnalyzerFunction makeAnalyzer = makeDefaultAnalyzer,
                                    std::shared_ptr<SpectrumAnalyzerListenerHandle> listener = nullptr);
    ~SpectrumAnalyzerProxy() override;

    SpectrumFrame readSpectrum() const override;
    SpectrumFrame currentSpectrum() const { return readSpectrum(); }
    Publisher<SpectrumFrame>& spectrumPublisher() override { return spectrumSubject; }

    int numChannels() const override { return analyzer->getNumChannels(); }
    int binSize() const override { return analyzer->getBinSize(); }
    int fftSize() const { return analyzer->getFFTSize(); }
    int fftOrder() const { return analyzer->getFFTOrder(); }
    int fftOverlapCount() const { return analyzer->getFFTOverlapCount(); }
    std::optional<double> sampleRate() const override { return bufferProvider.sampleRate(); }
    bool isActive() const override { return bufferProvider.isActive(); }

    /** The latest frame, absent before the first. */
    ObservableValue<std::optional<SpectrumDataProxy>>& analyzed() noexcept { return analyzedValue; }

private:
    void replaceAnalyzer (int newNumChannels);

    AudioBufferProvider& bufferProvider;
    MakeAnalyzerFunction makeAnalyzer;
    std::shared_ptr<SpectrumAnalyzerListenerHandle> listener;
    std::unique_ptr<OwnedSpectrumAnalyzerWrapper> analyzer;
    ObservableValue<std::optional<SpectrumDataProxy>> analyzedValue;
    Publisher<SpectrumFrame> spectrumSubject;
    Subscription bufferSubscription, numChannelsSubscription;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SpectrumAnalyzerProxy)
    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerProxy)
};

} // namespace brellis
