#pragma once

#include "common/DestructionBroadcaster.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace brellis
{

/** Linear magnitudes of one analysis frame: numChannels channels of fftSize / 2 + 1 bins,
    bin 0 at DC and the last bin at the Nyquist frequency. */
using SpectrumData = juce::AudioBuffer<float>;

/** Turns a stream of multichannel buffers into half-overlapping spectrum frames.

    Samples collect in a ring one FFT long; whenever it is full, the whole ring is windowed
    with a Hann window normalised to a mean of 1, transformed per channel, and the magnitude
    of every bin divided by the FFT length is handed to the listeners. The older half of the
    ring is then dropped. Runs synchronously on the caller's thread (the message thread).
*/
class SpectrumAnalyzer : public DestructionBroadcaster
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;

        /** The frame is the analyser's own buffer, overwritten by the next frame. */
        virtual void onAnalysisFrame (SpectrumAnalyzer* analyzer, const SpectrumData& frame) = 0;
    };

    /** fftOrder 2 or more. */
    SpectrumAnalyzer (int numChannels, int fftOrder);
    ~SpectrumAnalyzer() override;

    /** Feeds samples; computes and announces every frame they complete, in turn. A buffer
        with more channels contributes its first numChannels; with fewer, the other ring
        channels are not written. */
    void addSamples (const juce::AudioBuffer<float>& buffer);

    void addListener (IListener* listener);
    void removeListener (IListener* listener);

    int getNumChannels() const noexcept;
    int getFFTOrder() const noexcept;
    int getFFTSize() const noexcept;
    int getBinSize() const noexcept;
    int getFFTOverlapCount() const noexcept;

    const float* getWindow() const noexcept;
    const SpectrumData& getSpectrum() const noexcept;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzer)
};

} // namespace brellis
