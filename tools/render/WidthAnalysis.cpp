/*
 * Measures the width of a group of channels over a whole signal. WidthMeter::prepare picks a
 * power-of-two factor. When it is above 1, each block goes through the Decimator into a finely
 * binned MidSideSpectrum, while a coarsely binned one sees the block at full rate; otherwise only
 * the fine spectrum runs. Each MidSideSpectrum gathers Hann-windowed frames in its history and
 * sums per-bin mid and side power together with the window energy those frames covered. Calls must
 * go prepare, add for each block, finish once, then the queries, which read the sums finish builds
 * and split a band at the fine limit.
 */
#include "WidthAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace tolvane::render
{

namespace
{

/** The zeroth-order modified Bessel function of the first kind, for the Kaiser window. */
double besselI0 (double x)
{
    // Sums the series (x/2)^(2k) / (k!)^2. Each term is the previous one times (x / 2k)^2, and the
    // loop stops once a term falls below 1e-12 of the sum or after 49 terms.
    double sum = 1.0, term = 1.0;

    for (int k = 1; k < 50 && term > 1.0e-12 * sum; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }

    return sum;
}

} // namespace

//==============================================================================
void Decimator::prepare (double sampleRate, int factor, int numChannels, int maxBlockSize)
{
    constexpr double stopbandDb = 90.0;
    // Kaiser's beta for a 90 dB stopband is about 8.96. `kept` is the top of the band that must
    // stay clean at the final rate: 0.4 * 48000 / 8 = 2400 Hz.
    const auto beta = 0.1102 * (stopbandDb - 8.7);
    const auto kept = passbandFraction * sampleRate / factor;

    stages.clear();
    latency = 0;
    auto rate = sampleRate;
    auto maxInputs = maxBlockSize;

    // One stage per halving, with `rate` as the stage's input rate. At 48 kHz and factor 8, the
    // stages run at 48, 24 and 12 kHz with transitions of 19200, 7200 and 1200 Hz. Kaiser's length
    // estimate then gives lengths 19, 23 and 59.
    for (auto remaining = factor; remaining > 1; remaining /= 2, rate /= 2.0)
    {
        // A half-band filter's transition is centred on a quarter of its input rate; it
        // must pass `kept` and stop everything that would fold back below `kept`.
        const auto transition = rate / 2.0 - 2.0 * kept;
        const auto minLength = (stopbandDb - 8.0) / (2.285 * juce::MathConstants<double>::twoPi * transition / rate) + 1.0;
        auto length = 3;

        while (length < minLength)
            length += 4; // 4m + 3: the outermost taps are not zero

        const auto centre = (length - 1) / 2;
        std::vector<double> taps (static_cast<size_t> (length));
        double sum = 0.0;

        for (int n = 0; n < length; ++n)
        {
            const auto offset = n - centre;
            // The ideal half-band response sin(pi k / 2) / (pi k), which is 0.5 at the centre,
            // times the Kaiser window at this offset.
            const auto sinc = offset == 0 ? 0.5 : std::sin (juce::MathConstants<double>::halfPi * offset) / (juce::MathConstants<double>::pi * offset);
            const auto ratio = static_cast<double> (offset) / centre;
            taps[static_cast<size_t> (n)] = sinc * besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / besselI0 (beta);
            sum += taps[static_cast<size_t> (n)];
        }

        Stage stage;
        stage.length = length;
        // Dividing by the sum of the taps makes the gain at 0 Hz exactly 1.
        stage.centreTap = static_cast<float> (taps[static_cast<size_t> (centre)] / sum);

        // With an odd centre, even n lie at odd offsets, which are the only non-zero taps besides
        // the centre. Only the left half is stored, outermost first; runStage pairs each tap with
        // its mirror.
        for (int n = 0; n < centre; n += 2)
            stage.pairTaps.push_back (static_cast<float> (taps[static_cast<size_t> (n)] / sum));

        // A stage delays by (length - 1) / 2 of its own inputs, each spanning factor / remaining
        // original samples. In the 48 kHz example: 9 * 1 + 11 * 2 + 29 * 4 = 147.
        latency += (length - 1) / 2 * (factor / remaining);
        stage.work.setSize (numChannels, length - 1 + maxInputs);
        stage.work.clear();
        stages.push_back (std::move (stage));
        // A block of n inputs yields at most ceil(n / 2) outputs, and n / 2 + 1 bounds that.
        maxInputs = maxInputs / 2 + 1;
    }

    // Consecutive intermediate stages alternate between the two scratch rows, so no stage writes
    // the row it reads.
    scratch.setSize (2, maxBlockSize + 1);
    out.setSize (numChannels, maxInputs + 1);
}

int Decimator::runStage (Stage& stage, int channel, const float* input, int numInputs, float* output)
{
    const auto history = stage.length - 1;
    const auto centre = history / 2;
    const auto numPairs = static_cast<int> (stage.pairTaps.size());
    auto* w = stage.work.getWritePointer (channel);
    // Appending after the kept history lets every output read up to `history` samples before its
    // newest input.
    std::copy (input, input + numInputs, w + history);

    auto count = 0;

    // An output for every input of even index: the taps at even distances from the centre
    // are zero, the rest come in equal pairs.
    for (auto j = stage.parity; j < numInputs; j += 2)
    {
        const auto* newest = w + history + j;
        auto y = stage.centreTap * newest[-centre];

        for (int p = 0; p < numPairs; ++p)
            y += stage.pairTaps[static_cast<size_t> (p)] * (newest[-2 * p] + newest[-history + 2 * p]);

        output[count++] = y;
    }

    // Keeps the last `history` inputs at the front for the next block.
    std::copy (w + numInputs, w + numInputs + history, w);
    return count;
}

int Decimator::process (const juce::AudioBuffer<float>& block, const std::vector<int>& channels, int numSamples)
{
    auto count = numSamples;

    // Each channel runs through every stage before the next channel starts. Histories are per
    // channel, but parity is shared, so it is advanced only after all channels have run.
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto* input = block.getReadPointer (channels[c]);
        count = numSamples;

        for (size_t s = 0; s < stages.size(); ++s)
        {
            auto* output = s + 1 == stages.size() ? out.getWritePointer (static_cast<int> (c))
                                                  : scratch.getWritePointer (static_cast<int> (s % 2));
            count = runStage (stages[s], static_cast<int> (c), input, count, output);
            input = output;
        }
    }

    // Every channel saw the same number of inputs at every stage.
    auto inputs = numSamples;

    for (auto& stage : stages)
    {
        // Outputs fall on inputs parity, parity + 2, and so on. For example, 5 inputs with parity
        // 1 give 2 outputs (j = 1, 3) and leave parity (1 + 5) % 2 = 0.
        const auto outputs = (inputs - stage.parity + 1) / 2;
        stage.parity = (stage.parity + inputs) % 2;
        inputs = outputs;
    }

    return count;
}

//==============================================================================
MidSideSpectrum::MidSideSpectrum() = default;
MidSideSpectrum::~MidSideSpectrum() = default;

void MidSideSpectrum::prepare (double rate, std::vector<int> channelsToUse, double maxBinWidthHz, int stride)
{
    constexpr int minOrder = 6, maxOrder = 17;

    sampleRate = rate;
    channels = std::move (channelsToUse);
    frameStride = juce::jmax (1, stride);
    framesSeen = 0;
    // Picks the smallest power of two whose bins are no wider than asked, kept between 64 and
    // 131072 points. For 0.75 Hz bins at 6 kHz, 8000 points are needed, so 8192 (bins of about
    // 0.73 Hz).
    const auto order = juce::jlimit (minOrder, maxOrder, static_cast<int> (std::ceil (std::log2 (sampleRate / maxBinWidthHz))));
    fftSize = 1 << order;
    hop = fftSize / 2;
    fft = std::make_unique<juce::dsp::FFT> (order);

    // A periodic Hann window: at half overlap two frames add up to one everywhere.
    window.resize (static_cast<size_t> (fftSize));
    // One extra entry makes windowSquaresBefore[end] - windowSquaresBefore[first] the window
    // energy over [first, end), for any end up to fftSize.
    windowSquaresBefore.assign (static_cast<size_t> (fftSize) + 1, 0.0);

    for (int n = 0; n < fftSize; ++n)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * n / fftSize);
        window[static_cast<size_t> (n)] = static_cast<float> (w);
        windowSquaresBefore[static_cast<size_t> (n) + 1] = windowSquaresBefore[static_cast<size_t> (n)] + w * w;
    }

    const auto numChannels = static_cast<int> (channels.size());
    history.setSize (juce::jmax (1, numChannels), fftSize);
    history.clear();
    filled = hop; // the first frame starts half a frame before the first sample
    firstReal = hop;
    samplesAdded = 0;

    packed.assign (static_cast<size_t> (fftSize), {});
    transformed.assign (static_cast<size_t> (fftSize), {});
    channelSpectra.assign (static_cast<size_t> (numChannels), std::vector<std::complex<float>> (static_cast<size_t> (getNumBins())));
    midBins.assign (static_cast<size_t> (getNumBins()), 0.0);
    sideBins.assign (static_cast<size_t> (getNumBins()), 0.0);
    midCumulative.clear();
    sideCumulative.clear();
    weight = 0.0;
}

void MidSideSpectrum::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (channels.empty())
        return;

    for (int done = 0; done < numSamples;)
    {
        // Copies only what fits in the current frame, so one long block can complete several
        // frames.
        const auto count = juce::jmin (numSamples - done, fftSize - filled);

        for (size_t c = 0; c < channels.size(); ++c)
            history.copyFrom (static_cast<int> (c), filled, block, channels[c], done, count);

        filled += count;
        done += count;
        samplesAdded += count;

        if (filled == fftSize)
        {
            // framesSeen counts skipped frames too, so with a stride of 4 the frames analysed are
            // 0, 4, 8 and so on.
            if (framesSeen++ % frameStride == 0)
                runFrame (firstReal, fftSize);

            shiftByHop();
        }
    }
}

void MidSideSpectrum::shiftByHop()
{
    for (int c = 0; c < history.getNumChannels(); ++c)
    {
        auto* row = history.getWritePointer (c);
        // The second half becomes the first half of the next frame, giving each sample its second
        // window; the rest is zeroed.
        std::copy (row + hop, row + filled, row);
        std::fill (row + (filled - hop), row + fftSize, 0.0f);
    }

    filled -= hop;
    // After a shift the whole history holds samples, so later frames count window energy from
    // position 0.
    firstReal = 0;
}

void MidSideSpectrum::finish()
{
    if (samplesAdded > 0 && ! channels.empty())
    {
        // The samples of the first half have been in one frame so far, those after it in
        // none: one frame gives the first half its second window, and the samples after
        // the half get theirs from one more frame.
        for (int c = 0; c < history.getNumChannels(); ++c)
            std::fill (history.getWritePointer (c) + filled, history.getWritePointer (c) + fftSize, 0.0f);

        // Read before the shift below lowers filled.
        const auto hadMoreThanHalf = filled > hop;

        if (framesSeen++ % frameStride == 0)
            runFrame (firstReal, filled);

        if (hadMoreThanHalf)
        {
            shiftByHop();

            if (framesSeen++ % frameStride == 0)
                runFrame (0, filled);
        }
    }

    // Prefix sums with a leading zero: cumulative[k] is the total of bins 0 to k - 1.
    const auto accumulate = [] (const std::vector<double>& bins)
    {
        std::vector<double> cumulative (bins.size() + 1, 0.0);

        for (size_t k = 0; k < bins.size(); ++k)
            cumulative[k + 1] = cumulative[k] + bins[k];

        return cumulative;
    };

    midCumulative = accumulate (midBins);
    sideCumulative = accumulate (sideBins);
}

void MidSideSpectrum::runFrame (int first, int end)
{
    const auto numChannels = static_cast<int> (channels.size());
    const auto numBins = getNumBins();
    const auto* w = window.data();

    // Two channels share each transform; an odd last channel gets a zero imaginary part and no
    // second spectrum.
    for (int pair = 0; pair < numChannels; pair += 2)
    {
        const auto* a = history.getReadPointer (pair);
        const auto* b = pair + 1 < numChannels ? history.getReadPointer (pair + 1) : nullptr;

        for (int n = 0; n < fftSize; ++n)
            packed[static_cast<size_t> (n)] = { w[n] * a[n], b != nullptr ? w[n] * b[n] : 0.0f };

        fft->perform (packed.data(), transformed.data(), false);

        // With z = a + i b: A[k] = (Z[k] + conj Z[-k]) / 2 and B[k] = (Z[k] - conj Z[-k]) / 2i.
        auto* spectrumA = channelSpectra[static_cast<size_t> (pair)].data();
        auto* spectrumB = b != nullptr ? channelSpectra[static_cast<size_t> (pair) + 1].data() : nullptr;

        for (int k = 0; k < numBins; ++k)
        {
            const auto z = transformed[static_cast<size_t> (k)];
            // The mask maps index fftSize - k to 0 when k = 0, which works because fftSize is a
            // power of two.
            const auto mirrored = std::conj (transformed[static_cast<size_t> ((fftSize - k) & (fftSize - 1))]);
            spectrumA[k] = 0.5f * (z + mirrored);

            if (spectrumB != nullptr)
                spectrumB[k] = std::complex<float> (0.0f, -0.5f) * (z - mirrored);
        }
    }

    // mid is the mean of the channel spectra, and side is the mean over channels of |X_c - mid|^2.
    // Together they add up to the mean of |X_c|^2 in each bin.
    const auto scale = 1.0f / static_cast<float> (numChannels);

    for (int k = 0; k < numBins; ++k)
    {
        std::complex<float> mid {};

        for (int c = 0; c < numChannels; ++c)
            mid += channelSpectra[static_cast<size_t> (c)][static_cast<size_t> (k)];

        mid *= scale;
        float side = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            side += std::norm (channelSpectra[static_cast<size_t> (c)][static_cast<size_t> (k)] - mid);

        midBins[static_cast<size_t> (k)] += std::norm (mid);
        sideBins[static_cast<size_t> (k)] += side * scale;
    }

    weight += windowSquaresBefore[static_cast<size_t> (end)] - windowSquaresBefore[static_cast<size_t> (first)];
}

double MidSideSpectrum::power (const std::vector<double>& cumulative, double lowHz, double highHz) const
{
    // Returns 0 before finish(), with no analysed frame, or for an empty band. Otherwise, by
    // Parseval, dividing summed |X|^2 by fftSize and the window energy yields a mean square.
    if (cumulative.empty() || weight <= 0.0 || highHz <= lowHz)
        return 0.0;

    // Bin k spans (k - 1/2, k + 1/2) bin widths; a bin's power is spread evenly over it.
    const auto numBins = getNumBins();
    const auto below = [&] (double hz)
    {
        // Maps a frequency to a position in bins. With 1 Hz bins, 10.25 Hz gives 10.75, which is
        // all of bins 0 to 9 plus three quarters of bin 10.
        const auto position = juce::jlimit (0.0, static_cast<double> (numBins), hz / getBinWidth() + 0.5);
        const auto whole = juce::jmin (numBins - 1, static_cast<int> (position));
        return cumulative[static_cast<size_t> (whole)]
             + (position - whole) * (cumulative[static_cast<size_t> (whole) + 1] - cumulative[static_cast<size_t> (whole)]);
    };

    // One-sided: a bin stands for its mirror image as well (DC and Nyquist, which count
    // double here, lie outside every band that is measured).
    return 2.0 * (below (highHz) - below (lowHz)) / (static_cast<double> (fftSize) * weight);
}

double MidSideSpectrum::midPower (double lowHz, double highHz) const { return power (midCumulative, lowHz, highHz); }
double MidSideSpectrum::sidePower (double lowHz, double highHz) const { return power (sideCumulative, lowHz, highHz); }

std::pair<double, double> MidSideSpectrum::weightedPowers (double lowHz, double highHz, const std::function<double (double)>& weightAt) const
{
    if (weight <= 0.0 || midBins.empty())
        return {};

    double mid = 0.0, side = 0.0;
    // Starts at the first bin centred at or above lowHz and stops before the first at or above
    // highHz, so adjacent bands share no bin. At 48 kHz, the fine spectrum (0.732 Hz bins) ends at
    // bin 3276 and the coarse one (93.75 Hz) starts at bin 26.
    const auto first = juce::jmax (0, static_cast<int> (std::ceil (lowHz / getBinWidth())));

    for (auto k = first; k < getNumBins() && k * getBinWidth() < highHz; ++k)
    {
        const auto w = weightAt (k * getBinWidth());
        mid += w * midBins[static_cast<size_t> (k)];
        side += w * sideBins[static_cast<size_t> (k)];
    }

    const auto scale = 2.0 / (static_cast<double> (fftSize) * weight);
    return { mid * scale, side * scale };
}

//==============================================================================
void WidthMeter::prepare (double rate, std::vector<int> channels, int maxBlockSize)
{
    constexpr double lowestDecimatedRate = 4800.0;
    constexpr double fineBinHz = 0.75, coarseBinHz = 180.0;
    constexpr int coarseFrameStride = 4;

    sampleRate = rate;
    maxBlock = maxBlockSize;
    numChannels = static_cast<int> (channels.size());
    sourceChannels = channels;
    auto factor = 1;

    // Doubles the factor while one more halving stays at or above 4800 Hz. So 48 kHz gives 8 (6
    // kHz), 44.1 kHz gives 8 (5512.5 Hz) and 8 kHz gives 1.
    while (sampleRate / (2 * factor) >= lowestDecimatedRate)
        factor *= 2;

    decimating = factor > 1;

    if (decimating)
    {
        decimator.prepare (sampleRate, factor, numChannels, maxBlockSize);
        decimatedChannels.clear();

        // The decimator's output rows are numbered by position in the channel list, so the fine
        // spectrum reads rows 0 to numChannels - 1.
        for (int c = 0; c < numChannels; ++c)
            decimatedChannels.push_back (c);

        silence.setSize (numChannels, maxBlockSize);
        silence.clear();
        fine.prepare (sampleRate / factor, decimatedChannels, fineBinHz);
        // The coarse spectrum reads the original channels at the full rate; at 48 kHz its
        // 512-point frames give 93.75 Hz bins.
        coarse.prepare (sampleRate, std::move (channels), coarseBinHz, coarseFrameStride);
        // 2400 Hz at 48 kHz.
        fineLimitHz = Decimator::passbandFraction * sampleRate / factor;
    }
    else
    {
        fine.prepare (sampleRate, std::move (channels), fineBinHz);
        fineLimitHz = sampleRate / 2.0;
    }
}

void WidthMeter::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (! decimating)
    {
        fine.add (block, numSamples);
        return;
    }

    // The count varies from block to block, near numSamples / factor, and the fine spectrum takes
    // exactly that many.
    const auto count = decimator.process (block, sourceChannels, numSamples);
    fine.add (decimator.output(), count);
    coarse.add (block, numSamples);
}

void WidthMeter::finish()
{
    if (decimating)
    {
        // The decimator still holds the end of the signal: silence pushes it out, so that
        // the signal does not seem to stop abruptly (which would spread over every band).
        for (auto left = decimator.getLatency() + maxBlock; left > 0; left -= maxBlock)
            fine.add (decimator.output(), decimator.process (silence, decimatedChannels, juce::jmin (left, maxBlock)));
    }

    fine.finish();

    if (decimating)
        coarse.finish();
}

double WidthMeter::midPower (double lowHz, double highHz) const
{
    // When lowHz already lies above the fine limit, the fine part becomes an empty band and
    // contributes 0.
    auto power = fine.midPower (lowHz, juce::jmin (highHz, fineLimitHz));

    if (decimating && highHz > fineLimitHz)
        power += coarse.midPower (juce::jmax (lowHz, fineLimitHz), highHz);

    return power;
}

double WidthMeter::sidePower (double lowHz, double highHz) const
{
    auto power = fine.sidePower (lowHz, juce::jmin (highHz, fineLimitHz));

    if (decimating && highHz > fineLimitHz)
        power += coarse.sidePower (juce::jmax (lowHz, fineLimitHz), highHz);

    return power;
}

double WidthMeter::linkwitzRileyLowPassPower (double hz, double cutoffHz, double rate)
{
    if (hz >= rate / 2.0)
        return 0.0;

    // The framework's filter is the bilinear transform (with the cutoff prewarped) of two
    // second-order Butterworth low-passes in a row.
    const auto ratio = std::tan (juce::MathConstants<double>::pi * hz / rate) / std::tan (juce::MathConstants<double>::pi * cutoffHz / rate);
    const auto butterworth = 1.0 / (1.0 + std::pow (ratio, 4.0));
    return butterworth * butterworth;
}

std::optional<double> WidthMeter::lowBandCorrelation (double cutoffHz) const
{
    if (numChannels < 2)
        return std::nullopt;

    const auto weightAt = [&] (double hz) { return linkwitzRileyLowPassPower (hz, cutoffHz, sampleRate); };
    // Fine bins below the fine limit and coarse ones from it up to Nyquist, each weighted by the
    // filter's power at its centre.
    auto [mid, side] = fine.weightedPowers (0.0, fineLimitHz, weightAt);

    if (decimating)
    {
        const auto [highMid, highSide] = coarse.weightedPowers (fineLimitHz, sampleRate / 2.0, weightAt);
        mid += highMid;
        side += highSide;
    }

    // mid + side is the mean energy per channel.
    if (mid + side < silentMeanSquare)
        return std::nullopt;

    // Two identical channels give S = 0 and r = 1. Opposite polarity gives M = 0 and r = -1.
    // Unrelated channels of equal power give M = S and r = 0. The clamp keeps rounding errors
    // inside [-1, 1].
    return juce::jlimit (-1.0, 1.0, (mid - side / (numChannels - 1)) / (mid + side));
}

} // namespace tolvane::render
