#include "dsp/BandSplitter2.h"

namespace brellis
{

void BandSplitter2::DSPKernel::prepare (const juce::dsp::ProcessSpec& spec)
{
    filter.prepare (spec);
    // The two-output processing below ignores the type.
    filter.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
}

void BandSplitter2::DSPKernel::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    auto* low = block.getChannelPointer (0);
    auto* high = block.getChannelPointer (1);
    const auto numSamples = block.getNumSamples();

    // Each input sample is read before its outputs are written, so this works in place.
    for (size_t n = 0; n < numSamples; ++n)
        filter.processSample (0, low[n], low[n], high[n]);
}

void BandSplitter2::DSPKernel::reset()
{
}

void BandSplitter2::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numInputs = getTotalNumInputChannels();
    kernels.resize (static_cast<size_t> (numInputs / 2));

    if (numInputs < 2)
        return;

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (samplesPerBlock), 1 };

    for (auto& kernel : kernels)
        kernel.prepare (spec);
}

void BandSplitter2::releaseResources()
{
}

void BandSplitter2::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();

    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numInputs >= 2)
    {
        const auto half = numInputs / 2;

        const auto numKernels = juce::jmin (static_cast<int> (kernels.size()), buffer.getNumChannels() - half);

        for (int i = 0; i < numKernels; ++i)
        {
            auto& kernel = kernels[static_cast<size_t> (i)];
            kernel.filter.setCutoffFrequency (crossoverFrequency);

            float* channels[] = { buffer.getWritePointer (i), buffer.getWritePointer (i + half) };
            juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (numSamples));
            kernel.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -bandClipLimit, bandClipLimit, numSamples);
    }
}

} // namespace brellis
