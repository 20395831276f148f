#include "dsp/MainProcessor.h"

namespace brellis
{

namespace
{
    // Values the parameters of a parent that lacks them would have by default.
    constexpr float fallbackIntensity = 100.0f;
}

bool MainProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return layout.inputBuses.size() == 1 && layout.outputBuses.size() == 1
        && layout.getMainInputChannels() == layout.getMainOutputChannels();
}

void MainProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numChannels = juce::jmax (0, numNonLfeChannels);
    const auto preparedSize = juce::jmax (0, samplesPerBlock);

    channelProcessors.clear();

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    for (int k = 0; k < numChannels; ++k)
    {
        auto channelProcessor = std::make_unique<ChannelProcessor>();
        channelProcessor->bandBuffer.setSize (2, preparedSize);
        channelProcessor->splitter = std::make_unique<BandSplitter2>();
        channelProcessor->splitter->crossoverFrequency = 2000.0f;
        channelProcessor->splitter->setBusesLayout (stereo);
        channelProcessor->splitter->setRateAndBufferSizeDetails (sampleRate, preparedSize);
        channelProcessor->splitter->prepareToPlay (sampleRate, preparedSize);
        channelProcessors.push_back (std::move (channelProcessor));
    }

    mixBuffer.setSize (numChannels + 1, preparedSize, false, false, false);
    lowBandPointers.resize (static_cast<size_t> (numChannels));
    nonLfeChannelPointers.resize (nonLfeChannelMap.size());
    preparedBlockSize = preparedSize;
}

void MainProcessor::releaseResources()
{
}

void MainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (parameters.frequency != nullptr)
    {
        const auto frequency = parameters.frequency->get();

        for (auto& channelProcessor : channelProcessors)
            channelProcessor->splitter->crossoverFrequency = frequency;
    }

    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = getTotalNumInputChannels(); channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numNonLfeChannels <= 1)
        return;

    // Not prepared yet, or a buffer without the channels this processor was built for:
    // the block passes unchanged.
    if (static_cast<int> (channelProcessors.size()) != numNonLfeChannels || preparedBlockSize <= 0
        || nonLfeChannelMap.rbegin()->first >= buffer.getNumChannels())
        return;

    const BlockSettings settings {
        parameters.intensity != nullptr ? parameters.intensity->get() : fallbackIntensity,
        parameters.lowBandSolo != nullptr && parameters.lowBandSolo->get()
    };

    // mixBuffer holds the prepared block size. A longer block (which the host promised
    // not to send) is processed in sections of that size: the result is the same as in
    // one go, and nothing is allocated here.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
        processSection (buffer, start, juce::jmin (preparedBlockSize, numSamples - start), settings);
}

void MainProcessor::processSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                    BlockSettings settings)
{
    using Vector = juce::FloatVectorOperations;

    const auto N = numNonLfeChannels;
    const auto S = numSamples;

    // V: the host block's non-LFE channels, in ordinal order. The views are plain channel
    // pointer arrays sized when the processor was prepared: a framework buffer referring to
    // 32 channels or more would allocate its pointer table on every block.
    for (const auto& [channel, ordinal] : nonLfeChannelMap)
        nonLfeChannelPointers[static_cast<size_t> (ordinal)] = buffer.getWritePointer (channel, startSample);

    auto* const* V = nonLfeChannelPointers.data();
    const auto n = static_cast<int> (nonLfeChannelPointers.size());

    // Split each channel into its band buffer: channel 0 low band, channel 1 high band.
    for (int k = 0; k < n; ++k)
    {
        auto& processor = *channelProcessors[static_cast<size_t> (k)];

        if (processor.bandBuffer.getNumSamples() < S)
            processor.bandBuffer.setSize (2, S, false, false, false);

        processor.bandBuffer.copyFrom (0, 0, V[k], S);

        juce::AudioBuffer<float> bands (processor.bandBuffer.getArrayOfWritePointers(), 2, S);
        processor.splitter->processBlock (bands, emptyMidi);
    }

    for (int k = 0; k < n; ++k)
        Vector::clear (V[k], S);

    // L: the low bands.
    for (int k = 0; k < N; ++k)
        lowBandPointers[static_cast<size_t> (k)] = channelProcessors[static_cast<size_t> (k)]->bandBuffer.getWritePointer (0);

    auto* const* L = lowBandPointers.data();

    mixBuffer.clear();

    // Channel 0: the mean M of the low bands.
    const auto meanGain = 1.0f / static_cast<float> (N);

    for (int k = 0; k < N; ++k)
        mixBuffer.addFrom (0, 0, L[k], S, meanGain);

    // Channel u + 1: D_u = -(N / (2 (N - 1))) (L_u - M).
    const auto wOff = 1.0f / (2.0f * static_cast<float> (N - 1));
    const auto wSelf = static_cast<float> (1 - N) * wOff;

    for (int u = 0; u < N; ++u)
        for (int v = 0; v < N; ++v)
            mixBuffer.addFrom (u + 1, 0, L[v], S, u == v ? wSelf : wOff);

    const auto sideGain = settings.intensity / -100.0f + 1.0f;

    if (mixBuffer.getNumChannels() >= 2)
        for (int channel = 1; channel <= N; ++channel)
            mixBuffer.applyGain (channel, 0, S, sideGain);

    // Each low band becomes M + sideGain (L_k - M).
    const auto scale = static_cast<float> (N - 1) * -2.0f / static_cast<float> (N);

    for (int k = 0; k < N; ++k)
    {
        Vector::copy (L[k], mixBuffer.getReadPointer (0), S);
        Vector::addWithMultiply (L[k], mixBuffer.getReadPointer (k + 1), scale, S);
    }

    for (int k = 0; k < n; ++k)
    {
        const auto& bands = channelProcessors[static_cast<size_t> (k)]->bandBuffer;
        Vector::copy (V[k], bands.getReadPointer (0), S);

        if (! settings.solo)
            Vector::add (V[k], bands.getReadPointer (1), S);
    }
}

} // namespace brellis
