/*
 * Copies analyser frames into editor-owned arrays and manages the proxy's analyser. The
 * constructor makes an analyser for the provider's channel count and attaches a listener whose
 * callback stores and republishes each frame. It then subscribes to the provider's buffers, which
 * go to the analyser, and, if the provider offers one, to channel-count changes, which swap the
 * analyser. readSpectrum returns the stored frame, or zeros before the first.
 */
#include "bridge/SpectrumAnalyzerProxy.h"

namespace brellis
{

// One vector per buffer channel, each as long as the buffer; a two-channel frame of N bins becomes
// two vectors of N floats.
SpectrumDataProxy::SpectrumDataProxy (const SpectrumAnalyzerSpectrumDataWrapper& data)
{
    const auto& buffer = data.getSpectrum();
    spectrum.reserve (static_cast<size_t> (buffer.getNumChannels()));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        spectrum.emplace_back (samples, samples + buffer.getNumSamples());
    }
}

std::unique_ptr<OwnedSpectrumAnalyzerWrapper> SpectrumAnalyzerProxy::makeDefaultAnalyzer (int numChannels)
{
    return Factory::shared().makeSpectrumAnalyzer (numChannels, defaultFFTOrder);
}

SpectrumAnalyzerProxy::SpectrumAnalyzerProxy (AudioBufferProvider& provider,
                                              MakeAnalyzerFunction makeAnalyzerToUse,
                                              std::shared_ptr<SpectrumAnalyzerListenerHandle> listenerToUse)
    : bufferProvider (provider),
      makeAnalyzer (std::move (makeAnalyzerToUse)),
      listener (listenerToUse != nullptr ? std::move (listenerToUse)
                                         : Factory::shared().makeSpectrumAnalyzerListener())
{
    const auto initialNumChannels = bufferProvider.numChannels();
    jassert (initialNumChannels.has_value()); // the reader must have a tap by now
    // Without a reported count, release builds fall back to an analyser of 0 channels.
    analyzer = makeAnalyzer (initialNumChannels.value_or (0));

    // The weak reference drops frames that arrive after the proxy is gone; a null frame is ignored
    // too.
    listener->setOnAnalysisFrame ([weakThis = juce::WeakReference<SpectrumAnalyzerProxy> (this)]
                                  (SpectrumAnalyzerWrapper&, std::shared_ptr<SpectrumAnalyzerSpectrumDataWrapper> frame)
    {
        auto* proxy = weakThis.get();

        if (proxy == nullptr || frame == nullptr)
            return;

        proxy->analyzedValue.set (SpectrumDataProxy (*frame));

        if (proxy->analyzedValue.get().has_value())
            proxy->spectrumSubject.send (proxy->analyzedValue.get()->spectrum);
    });
    // The callback is set before the listener is attached, so the first frame always has somewhere
    // to go.
    analyzer->addListener (*listener);

    // The subscription captures this, so the destructor cancels it before the proxy dies.
    bufferSubscription = bufferProvider.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& buffer)
    {
        analyzer->addSamplesWithBuffer (buffer);
    });

    if (auto* numChannelsPublisher = bufferProvider.numChannelsPublisher())
        numChannelsSubscription = numChannelsPublisher->subscribe ([this] (const int& n) { replaceAnalyzer (n); });
}

SpectrumAnalyzerProxy::~SpectrumAnalyzerProxy()
{
    // removeListener acts only on the message thread. Cancelling both subscriptions stops any
    // further buffers or analyser swaps from reaching a dying proxy.
    analyzer->removeListener (*listener);
    bufferSubscription.cancel();
    numChannelsSubscription.cancel();
    masterReference.clear();
}

// The listener moves from the old analyser to the new one. Samples the old one had collected are
// lost, and the last stored frame keeps the old channel count until a new frame arrives.
void SpectrumAnalyzerProxy::replaceAnalyzer (int newNumChannels)
{
    analyzer->removeListener (*listener);
    analyzer = makeAnalyzer (newNumChannels);
    analyzer->addListener (*listener);
}

SpectrumFrame SpectrumAnalyzerProxy::readSpectrum() const
{
    if (const auto& latest = analyzedValue.get())
        return latest->spectrum;

    // Before any frame, the shape comes from the current analyser: two channels with bin size b
    // give two arrays of b zeros.
    return SpectrumFrame (static_cast<size_t> (numChannels()),
                          std::vector<float> (static_cast<size_t> (binSize()), 0.0f));
}

} // namespace brellis
