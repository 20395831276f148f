/*
 * Splits each channel in the lower half of the inputs into a low and a high band, in place, with
 * the highs going into the upper half. prepareToPlay gives each channel pair a kernel and prepares
 * its one-channel filter. processBlock works in four steps: it zeroes output channels that have no
 * input, limits the cutoff against the prepared rate, and runs the kernels. It then drops any pair
 * that produced non-finite samples and clips every channel. crossoverFrequency is read anew in
 * each block.
 */
#include "dsp/BandSplitter2.h"

#include "dsp/NonFiniteGuard.h"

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
    preparedSampleRate = sampleRate;

    const auto numInputs = getTotalNumInputChannels();
    // With 4 inputs there are two kernels: channel 0 splits into 0 and 2, channel 1 into 1 and 3,
    // so the inputs on channels 2 and 3 are overwritten. With 1 input the resize leaves no
    // kernels, before the early return below.
    kernels.resize (static_cast<size_t> (numInputs / 2));

    if (numInputs < 2)
        return;

    // One channel per filter: a single processSample call yields both outputs of a pair.
    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (samplesPerBlock), 1 };

    for (auto& kernel : kernels)
        kernel.prepare (spec);
}

float BandSplitter2::limitedCutoff (float requested, double sampleRate) noexcept
{
    const auto highest = static_cast<float> (sampleRate * maxCutoffFractionOfRate);
    // A NaN request fails every comparison, so it takes minCutoff. Example at 48000 Hz: highest is
    // 21600, so a request of 30000 gives 21600 and a request of 0.5 gives 1.
    const auto cutoff = requested >= minCutoff ? requested : minCutoff; // NaN takes the lowest
    return juce::jmin (cutoff, highest);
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

    // Output channels beyond the inputs get no band from any kernel, so they are zeroed first.
    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numInputs >= 2)
    {
        const auto half = numInputs / 2;
        const auto cutoff = limitedCutoff (crossoverFrequency, preparedSampleRate);

        // This keeps channel i + half inside the buffer when the buffer holds fewer channels than
        // the inputs would need.
        const auto numKernels = juce::jmin (static_cast<int> (kernels.size()), buffer.getNumChannels() - half);

        for (int i = 0; i < numKernels; ++i)
        {
            auto& kernel = kernels[static_cast<size_t> (i)];
            kernel.filter.setCutoffFrequency (cutoff);

            float* channels[] = { buffer.getWritePointer (i), buffer.getWritePointer (i + half) };
            juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (numSamples));
            kernel.process (juce::dsp::ProcessContextReplacing<float> (block));

            // A filter that met a non-finite sample, or overflowed on a huge one, would
            // output nothing else from then on: start it afresh and drop this block's bands.
            if (NonFiniteGuard::containsNonFinite (channels[0], numSamples)
                || NonFiniteGuard::containsNonFinite (channels[1], numSamples))
            {
                kernel.filter.reset();
                juce::FloatVectorOperations::clear (channels[0], numSamples);
                juce::FloatVectorOperations::clear (channels[1], numSamples);
            }
        }
    }

    // Every channel of the buffer is clipped to plus or minus bandClipLimit, the zeroed ones and
    // those no kernel touched included.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -bandClipLimit, bandClipLimit, numSamples);
    }
}

} // namespace brellis
