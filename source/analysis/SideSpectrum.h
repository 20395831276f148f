#pragma once

#include "analysis/SpectrumAnalyzer.h"

#include <functional>
#include <memory>
#include <vector>

namespace brellis
{

/** The spectrum of what differs between a group of channels: per bin of the analyser,
    sqrt (sum over i of |X_i - M|^2 / N), with M the channels' mean. Since the transform is
    linear, X_i - M is the transform of x_i minus the channels' mean signal, so the
    differences are formed first and analysed like the main spectrum (same FFT, window,
    overlap and scale). For two channels both differences are +-(L - R) / 2 and one
    transform of the side signal serves.

    prepare() allocates; add() allocates only when a buffer is longer than any before.
    Message thread. */
class SideSpectrum
{
public:
    static constexpr int defaultFFTOrder = 13;

    SideSpectrum();
    ~SideSpectrum();

    /** `channels` are the buffer's channels to compare (the non-LFE ones). */
    void prepare (std::vector<int> channels, int fftOrder = defaultFFTOrder);

    /** Feeds a buffer; `onFrame` is called for every frame it completes. */
    void add (const juce::AudioBuffer<float>& buffer);

    /** Linear magnitudes, getBinSize() values; zeros before the first frame and with fewer
        than two channels. */
    const std::vector<float>& magnitudes() const noexcept { return combined; }
    int getBinSize() const noexcept { return binSize; }
    const std::vector<int>& getChannels() const noexcept { return channels; }

    std::function<void()> onFrame;

private:
    class Listener;

    void combine (const SpectrumData& frame);

    std::vector<int> channels;
    std::unique_ptr<SpectrumAnalyzer> analyzer;
    std::unique_ptr<Listener> listener;
    juce::AudioBuffer<float> differences;
    std::vector<float> combined;
    int binSize = 0;
};

} // namespace brellis
