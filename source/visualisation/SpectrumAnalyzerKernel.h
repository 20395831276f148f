#pragma once

#include "analysis/CurrentTime.h"
#include "analysis/ReturnMotionAnimator.h"
#include "bridge/SpectrumProvider.h"

#include <memory>

namespace brellis
{

/** A spectrum source that can write its first channel's levels into an array the caller
    keeps, so a display can read it every frame without allocating. */
class SpectrumLevelsReader
{
public:
    virtual ~SpectrumLevelsReader() = default;
    virtual void readFirstChannel (std::vector<float>& levels) const = 0;
};

/** The spectrum as the display shows it: every frame of the analyser averaged over its
    channels, in decibels, handed one message-loop turn later to an animator that lets
    each bin rise at once and fall back at 60 dB per second. Message thread only. */
class SpectrumAnalyzerKernel : public SpectrumProvider,
                               public SpectrumLevelsReader
{
public:
    static constexpr float returnSpeedDBPerSec = 60.0f;

    /** The provider must outlive the kernel. */
    explicit SpectrumAnalyzerKernel (SpectrumProviderWithPublisher& provider,
                                     CurrentTimeProvider currentTimeProvider = getCurrentTime);

    /** One array: the animated level of every bin, in dB. */
    SpectrumFrame readSpectrum() const override;
    void readFirstChannel (std::vector<float>& levels) const override;

    int binSize() const override { return provider.binSize(); }
    int numChannels() const override { return provider.numChannels(); }
    std::optional<double> sampleRate() const override { return provider.sampleRate(); }
    bool isActive() const override { return provider.isActive(); }

    /** The channels averaged element by element, then 20 x log10 (silence gives -inf). */
    static std::vector<float> averageToDecibels (const SpectrumFrame& frame);

private:
    SpectrumProviderWithPublisher& provider;
    Publisher<std::vector<float>> levelsStream;
    Publisher<int> noLengthChanges;
    MessageThreadPoster poster;
    Subscription frameSubscription;
    std::unique_ptr<ReturnMotionAnimator> returnMotionAnimator;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerKernel)
};

} // namespace brellis
