#pragma once

// Width measurements of a group of channels: their mid and side spectra and the low-band
// correlation. They depend on nothing but the framework's audio classes, so that any part
// of the product can use them; they allocate when prepared and finished, never while
// adding audio.

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <functional>
#include <optional>
#include <vector>

namespace juce::dsp
{
class FFT;
}

namespace tolvane::render
{

/** Lowers the sample rate of some channels by a power of two, halving it in stages with
    half-band FIR filters (Kaiser windowed), so that everything below passbandFraction
    times the new rate stays flat and free of aliases (at least 90 dB down). */
class Decimator
{
public:
    static constexpr double passbandFraction = 0.4;

    void prepare (double sampleRate, int factor, int numChannels, int maxBlockSize);

    /** Takes `numSamples` of the listed channels of the block; returns how many samples of
        the new rate are in output() for this block. */
    int process (const juce::AudioBuffer<float>& block, const std::vector<int>& channels, int numSamples);

    const juce::AudioBuffer<float>& output() const noexcept { return out; }

    /** How many inputs the filters hold back: what must follow the last real one (as
        silence) before its whole response has come out. */
    int getLatency() const noexcept { return latency; }

private:
    struct Stage
    {
        std::vector<float> pairTaps;  // symmetric pairs of the non-zero taps, outermost first
        float centreTap = 0.5f;
        int length = 0;               // odd
        juce::AudioBuffer<float> work; // the last length - 1 inputs, then the new ones
        int parity = 0;               // the next input's index modulo 2
    };

    int runStage (Stage&, int channel, const float* input, int numInputs, float* output);

    std::vector<Stage> stages;
    juce::AudioBuffer<float> scratch, out;
    int latency = 0;
};

/** Long-term power spectra of the mid (the mean of the channels) and the side (each
    channel's difference from that mean, as mean power per channel) of a group of
    channels. Frames are Hann windowed at half overlap and start half a frame before the
    first sample, so every sample is seen by two frames; with a frame stride above 1 only
    every so many frames is analysed. Two channels share each transform (one as the real
    part, one as the imaginary part). */
class MidSideSpectrum
{
public:
    MidSideSpectrum();
    ~MidSideSpectrum();

    /** `channels` are the block's channels to use; bins are at most `maxBinWidthHz` wide. */
    void prepare (double sampleRate, std::vector<int> channels, double maxBinWidthHz, int frameStride = 1);

    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** Analyses the frames that hold the last samples; call once, after the last add(). */
    void finish();

    int getNumBins() const noexcept { return fftSize / 2 + 1; }
    double getBinWidth() const noexcept { return sampleRate / fftSize; }

    /** Mean square of the mid or the side between two frequencies, as if it were filtered
        by an ideal band-pass; a bin's power is spread evenly over its width. */
    double midPower (double lowHz, double highHz) const;
    double sidePower (double lowHz, double highHz) const;

    /** The sum over the bins centred in [lowHz, highHz) of mid and side power times a weight
        given for each bin's centre frequency. */
    std::pair<double, double> weightedPowers (double lowHz, double highHz, const std::function<double (double)>& weight) const;

private:
    void runFrame (int firstReal, int endReal);
    void shiftByHop();
    double power (const std::vector<double>& cumulative, double lowHz, double highHz) const;

    double sampleRate = 48000.0;
    int fftSize = 1 << 12, hop = 1 << 11, frameStride = 1, framesSeen = 0;
    std::vector<int> channels;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> window;
    std::vector<double> windowSquaresBefore; // sum of window^2 over positions [0, n)
    juce::AudioBuffer<float> history;        // the current frame, one row per channel
    int filled = 0, firstReal = 0;
    juce::int64 samplesAdded = 0;
    std::vector<std::complex<float>> packed, transformed;
    std::vector<std::vector<std::complex<float>>> channelSpectra;
    std::vector<double> midBins, sideBins; // summed over frames, one-sided
    std::vector<double> midCumulative, sideCumulative;
    double weight = 0.0; // sum over frames of window^2 at the positions that held samples
};

/** The width of a group of channels over a whole signal: their mid and side spectra, fine
    (bins of at most 0.75 Hz, every sample) from a copy decimated to a few kilohertz below
    the fine limit, coarse above it (bins of at most 180 Hz from every fourth frame at the
    full rate, which only a plot reads), and from them the low-band correlation. */
class WidthMeter
{
public:
    void prepare (double sampleRate, std::vector<int> channels, int maxBlockSize);

    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** Call once, after the last add(). */
    void finish();

    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Everything below this comes from the fine spectrum (at least 2 kHz at the common
        rates, the whole band at rates up to 9.6 kHz). */
    double getFineLimitHz() const noexcept { return fineLimitHz; }

    /** Mean square of the mid or side between two frequencies (see MidSideSpectrum). */
    double midPower (double lowHz, double highHz) const;
    double sidePower (double lowHz, double highHz) const;

    /** r = (sum over i != j of E[y_i y_j]) / ((N - 1) * sum over i of E[y_i^2]) of the
        channels y_i through a fourth-order Linkwitz-Riley low-pass at the cutoff (as the
        framework's filter has it at this sample rate). 1 is mono, 0 unrelated channels,
        -1 two channels in opposite polarity. The sums follow from the filtered mid and side
        powers M and S: r = (M - S / (N - 1)) / (M + S). None with fewer than two channels
        or when the low band is silent. */
    std::optional<double> lowBandCorrelation (double cutoffHz) const;

    /** The power response of the framework's fourth-order Linkwitz-Riley low-pass. */
    static double linkwitzRileyLowPassPower (double hz, double cutoffHz, double sampleRate);

    /** Below this mean square (-160 dBFS) a signal counts as silent. */
    static constexpr double silentMeanSquare = 1.0e-16;

private:
    double sampleRate = 48000.0, fineLimitHz = 24000.0;
    int numChannels = 0;
    bool decimating = false;
    int maxBlock = 0;
    Decimator decimator;
    std::vector<int> sourceChannels, decimatedChannels;
    juce::AudioBuffer<float> silence;
    MidSideSpectrum fine, coarse;
};

} // namespace tolvane::render
