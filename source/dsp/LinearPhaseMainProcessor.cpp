/*
 * Splits each processed channel into a linear-phase low band and its complement, blends the low
 * bands towards their mean, and recombines them. prepareToPlay sizes the filter bank, convolution,
 * delays and scratch buffers for one block size and reports the latency. processBlock asks the
 * bank for the current crossover and cuts the block into sections of at most that size.
 * processSection delays the unprocessed channels, convolves the processed ones and mixes the
 * bands.
 */
#include "dsp/LinearPhaseMainProcessor.h"

namespace brellis
{

namespace
{
    // These values are used when the parent lacks the matching parameter.
    constexpr float fallbackIntensity = 100.0f;
    constexpr float fallbackFrequency = 100.0f;
    constexpr float bandLimit = 2.0f;
}

bool LinearPhaseMainProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return layout.inputBuses.size() == 1 && layout.outputBuses.size() == 1
        && layout.getMainInputChannels() == layout.getMainOutputChannels();
}

float LinearPhaseMainProcessor::currentFrequency() const noexcept
{
    return parameters.frequency != nullptr ? parameters.frequency->get() : fallbackFrequency;
}

bool LinearPhaseMainProcessor::isProcessed (int channel) const noexcept
{
    // With fewer than two non-LFE channels there is no mean to blend towards, so no channel is
    // processed and every channel is only delayed.
    return numNonLfeChannels >= 2 && nonLfeChannelMap.count (channel) != 0;
}

void LinearPhaseMainProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numProcessed = numNonLfeChannels >= 2 ? numNonLfeChannels : 0;
    const auto preparedSize = juce::jmax (0, samplesPerBlock);

    filterBank.prepare (sampleRate, currentFrequency());
    const auto& geometry = filterBank.getGeometry();

    convolution.prepare (numProcessed, geometry);

    dryDelays.resize (static_cast<size_t> (numProcessed));

    for (auto& delay : dryDelays)
        delay.prepare (geometry.latency);

    bypassDelays.resize (channelInfoList.size());

    for (size_t channel = 0; channel < bypassDelays.size(); ++channel)
        bypassDelays[channel].prepare (isProcessed (static_cast<int> (channel)) ? 1 : geometry.latency);

    lowBands.setSize (numProcessed, preparedSize);
    highBands.setSize (numProcessed, preparedSize);
    lowBands.clear();
    highBands.clear();
    mean.assign (static_cast<size_t> (preparedSize), 0.0f);
    channelPointers.assign (static_cast<size_t> (numProcessed), nullptr);
    lowPointers.assign (static_cast<size_t> (numProcessed), nullptr);
    preparedBlockSize = preparedSize;

    setLatencySamples (geometry.latency);
}

void LinearPhaseMainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    // Output channels beyond the inputs carry no signal, so they are cleared.
    for (auto channel = getTotalNumInputChannels(); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    // Not prepared yet: the block passes unchanged.
    if (preparedBlockSize <= 0 || bypassDelays.size() != channelInfoList.size())
        return;

    // This call only compares and stores a float and may release the designer's semaphore, so
    // nothing here allocates or locks.
    filterBank.request (currentFrequency());

    const auto intensity = parameters.intensity != nullptr ? parameters.intensity->get() : fallbackIntensity;
    const auto solo = parameters.lowBandSolo != nullptr && parameters.lowBandSolo->get();

    // Sections of at most the prepared size keep the scratch buffers large enough. For example, a
    // 1000-sample block with 512 prepared runs as 512 samples and then 488.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processSection (buffer, start, juce::jmin (preparedBlockSize, numSamples - start), intensity, solo);
}

void LinearPhaseMainProcessor::processSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                               float intensity, bool solo) noexcept
{
    using Vector = juce::FloatVectorOperations;

    const auto S = numSamples;
    const auto numChannels = juce::jmin (buffer.getNumChannels(), static_cast<int> (channelInfoList.size()));

    for (int channel = 0; channel < numChannels; ++channel)
        if (! isProcessed (channel))
        {
            auto* samples = buffer.getWritePointer (channel, startSample);
            bypassDelays[static_cast<size_t> (channel)].process (samples, samples, S);
        }

    const auto N = static_cast<int> (channelPointers.size());

    // channelPointers is empty unless at least two channels are processed, so with fewer than two
    // this returns right after the bypass delays.
    if (N < 2)
        return;

    for (const auto& [channel, ordinal] : nonLfeChannelMap)
    {
        // A buffer without all the channels this processor was built for: nothing to mix.
        if (channel >= buffer.getNumChannels())
            return;

        channelPointers[static_cast<size_t> (ordinal)] = buffer.getWritePointer (channel, startSample);
    }

    for (int k = 0; k < N; ++k)
        lowPointers[static_cast<size_t> (k)] = lowBands.getWritePointer (k);

    // The low bands through the filter, and the dry channels delayed to meet them.
    convolution.process (channelPointers.data(), lowPointers.data(), N, S, filterBank);

    for (int k = 0; k < N; ++k)
    {
        auto* low = lowPointers[static_cast<size_t> (k)];
        auto* high = highBands.getWritePointer (k);
        // high first holds the dry channel delayed by the latency. Subtracting the low band leaves
        // its complement, so low + high equals the delayed dry channel until clipping cuts in.
        dryDelays[static_cast<size_t> (k)].process (channelPointers[static_cast<size_t> (k)], high, S);

        // Each band stays within plus or minus 2.0, as the summing method's split does.
        Vector::clip (low, low, -bandLimit, bandLimit, S);
        Vector::subtract (high, low, S);
        Vector::clip (high, high, -bandLimit, bandLimit, S);
    }

    // Each low band becomes L + a (M - L) = (1 - a) L + a M, with M the mean of the low
    // bands and a the intensity as a fraction.
    auto* M = mean.data();
    Vector::clear (M, S);
    const auto meanGain = 1.0f / static_cast<float> (N);

    for (int k = 0; k < N; ++k)
        Vector::addWithMultiply (M, lowPointers[static_cast<size_t> (k)], meanGain, S);

    // An intensity of 100 gives a = 1, which replaces every low band by the mean; 0 leaves the
    // bands as they are; values outside 0 to 100 are clamped.
    const auto amount = juce::jlimit (0.0f, 1.0f, intensity / 100.0f);

    for (int k = 0; k < N; ++k)
    {
        auto* low = lowPointers[static_cast<size_t> (k)];
        auto* out = channelPointers[static_cast<size_t> (k)];

        // For example, with N = 2, a = 0.5, L0 = 1 and L1 = 0: M = 0.5, so L0 becomes 0.5 * 1 +
        // 0.5 * 0.5 = 0.75. At a = 0 the low bands are left untouched.
        if (amount > 0.0f)
        {
            Vector::multiply (low, 1.0f - amount, S);
            Vector::addWithMultiply (low, M, amount, S);
        }

        // With solo on, the output is the blended low band alone; otherwise it is the low band
        // plus the high band, that is, the delayed channel with its low band blended.
        if (solo)
            Vector::copy (out, low, S);
        else
            Vector::add (out, low, highBands.getReadPointer (k), S);
    }
}

} // namespace brellis
