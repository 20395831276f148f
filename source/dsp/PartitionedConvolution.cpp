/*
 * Filters each channel with the bank's current filter by uniformly partitioned overlap-save
 * convolution. process stores incoming samples in the second half of each channel's input frame
 * and plays out the output frame computed earlier. Whenever a partition fills, processFrame
 * transforms the last two partitions and keeps the spectrum in a ring of numPartitions slots.
 * accumulate then multiplies the stored spectra against the filter's partitions and sums them, and
 * inverseInto turns the sum back into samples. The FFT buffer and sum vectors are scratch shared
 * by all channels, so frames are computed one channel at a time. prepare must run before process.
 */
#include "dsp/PartitionedConvolution.h"

namespace brellis
{

void PartitionedConvolution::prepare (int numChannels, const LinearPhaseDesign::Geometry& geometry)
{
    partitionSize = geometry.partitionSize;
    numPartitions = geometry.numPartitions;

    // The transform spans two partitions so each circular convolution yields partitionSize valid
    // samples. With partitionSize 256, fftSize is 512, the FFT order is 9 and each spectrum has
    // 257 bins. fftBuffer is 2 * fftSize long because JUCE's real-only transform works in place on
    // twice its size.
    const auto fftSize = 2 * partitionSize;
    const auto bins = static_cast<size_t> (partitionSize + 1);
    fft = std::make_unique<juce::dsp::FFT> (juce::roundToInt (std::log2 (fftSize)));
    fftBuffer.assign (static_cast<size_t> (2 * fftSize), 0.0f);
    sumReal.assign (bins, 0.0f);
    sumImag.assign (bins, 0.0f);
    fadeBuffer.assign (static_cast<size_t> (partitionSize), 0.0f);

    // A negative channel count yields no channels instead of a huge resize.
    channels.resize (static_cast<size_t> (juce::jmax (0, numChannels)));

    for (auto& channel : channels)
    {
        channel.inputFrame.assign (static_cast<size_t> (fftSize), 0.0f);
        channel.spectraReal.assign (bins * static_cast<size_t> (numPartitions), 0.0f);
        channel.spectraImag.assign (bins * static_cast<size_t> (numPartitions), 0.0f);
        channel.outputFrame.assign (static_cast<size_t> (partitionSize), 0.0f);
    }

    position = 0;
    newest = 0;
}

void PartitionedConvolution::process (const float* const* inputs, float* const* outputs, int numChannels,
                                      int numSamples, LinearPhaseFilterBank& bank) noexcept
{
    // Channels beyond the prepared count are neither read nor written.
    numChannels = juce::jmin (numChannels, static_cast<int> (channels.size()));

    for (int done = 0; done < numSamples;)
    {
        // A chunk never crosses a partition boundary. With partitionSize 256, position 200 and 100
        // samples, the first chunk of 56 completes the partition and triggers a frame; the
        // remaining 44 start the next one.
        const auto chunk = juce::jmin (numSamples - done, partitionSize - position);

        for (int c = 0; c < numChannels; ++c)
        {
            auto& channel = channels[static_cast<size_t> (c)];
            // The input is stored before the output is written. This is why an output may be its
            // own channel's input: its samples are saved before they are overwritten.
            juce::FloatVectorOperations::copy (channel.inputFrame.data() + partitionSize + position, inputs[c] + done, chunk);
            juce::FloatVectorOperations::copy (outputs[c] + done, channel.outputFrame.data() + position, chunk);
        }

        position += chunk;
        done += chunk;

        // The output frame changes only here. The samples played during a partition therefore come
        // from the previous full partition, which gives the one-partition lag.
        if (position == partitionSize)
        {
            processFrame (bank);
            position = 0;
        }
    }
}

void PartitionedConvolution::processFrame (LinearPhaseFilterBank& bank) noexcept
{
    const auto bins = partitionSize + 1;
    // newest advances before the new spectrum is written. The slot it overwrites holds the
    // spectrum from numPartitions frames ago, which no filter partition uses any more.
    newest = (newest + 1) % numPartitions;

    // A non-null result marks the frame that changes filters. The old slot is used for the fade
    // and only handed back after every channel is done.
    const auto* replaced = bank.switchToReady();
    const auto& filter = bank.current();

    for (auto& channel : channels)
    {
        // The spectrum of the last two partitions of input.
        juce::FloatVectorOperations::copy (fftBuffer.data(), channel.inputFrame.data(), 2 * partitionSize);
        // Asking for only the non-negative frequencies leaves interleaved real and imaginary pairs
        // for bins 0 to partitionSize, which the loop below splits into the two ring arrays.
        fft->performRealOnlyForwardTransform (fftBuffer.data(), true);

        auto* real = channel.spectraReal.data() + newest * bins;
        auto* imag = channel.spectraImag.data() + newest * bins;

        for (int bin = 0; bin < bins; ++bin)
        {
            real[bin] = fftBuffer[static_cast<size_t> (2 * bin)];
            imag[bin] = fftBuffer[static_cast<size_t> (2 * bin + 1)];
        }

        accumulate (channel, filter);
        inverseInto (channel.outputFrame.data());

        if (replaced != nullptr)
        {
            // Fade from the old filter's output to the new one's over the frame.
            accumulate (channel, *replaced);
            inverseInto (fadeBuffer.data());

            // The weight on the new filter rises linearly across the frame. With partitionSize 4
            // it is 0, 0.25, 0.5 and 0.75, and the next frame uses the new filter alone. Both
            // filters see the same spectrum history, so only the filter changes.
            const auto step = 1.0f / static_cast<float> (partitionSize);

            for (int i = 0; i < partitionSize; ++i)
            {
                const auto fadeIn = static_cast<float> (i) * step;
                channel.outputFrame[static_cast<size_t> (i)] = fadeBuffer[static_cast<size_t> (i)]
                    + fadeIn * (channel.outputFrame[static_cast<size_t> (i)] - fadeBuffer[static_cast<size_t> (i)]);
            }
        }

        // The partition just gathered becomes the previous one.
        std::copy (channel.inputFrame.begin() + partitionSize, channel.inputFrame.end(), channel.inputFrame.begin());
    }

    // The replaced slot is released only after the loop, so every channel's fade has read it.
    if (replaced != nullptr)
        bank.releaseReplaced();
}

void PartitionedConvolution::accumulate (const Channel& channel, const LinearPhaseFilterBank::Slot& filter) noexcept
{
    const auto bins = partitionSize + 1;
    std::fill (sumReal.begin(), sumReal.end(), 0.0f);
    std::fill (sumImag.begin(), sumImag.end(), 0.0f);

    auto* __restrict accReal = sumReal.data();
    auto* __restrict accImag = sumImag.data();

    // Partition p of the filter meets the input spectrum of p partitions ago.
    for (int p = 0; p < numPartitions; ++p)
    {
        // Adding numPartitions keeps the ring index non-negative. With 4 partitions and newest 1,
        // partitions 0 to 3 read slots 1, 0, 3 and 2.
        const auto frame = (newest - p + numPartitions) % numPartitions;
        const auto* __restrict xr = channel.spectraReal.data() + frame * bins;
        const auto* __restrict xi = channel.spectraImag.data() + frame * bins;
        const auto* __restrict hr = filter.real.data() + p * bins;
        const auto* __restrict hi = filter.imag.data() + p * bins;

        for (int bin = 0; bin < bins; ++bin)
        {
            // This is a complex multiply-accumulate: (xr + i·xi)(hr + i·hi) summed over all
            // partitions for each bin.
            accReal[bin] += xr[bin] * hr[bin] - xi[bin] * hi[bin];
            accImag[bin] += xr[bin] * hi[bin] + xi[bin] * hr[bin];
        }
    }
}

void PartitionedConvolution::inverseInto (float* destination) noexcept
{
    const auto bins = partitionSize + 1;

    for (int bin = 0; bin < bins; ++bin)
    {
        // The sum is packed back into the same interleaved real/imaginary layout the forward
        // transform produced, so the inverse can read it.
        fftBuffer[static_cast<size_t> (2 * bin)] = sumReal[static_cast<size_t> (bin)];
        fftBuffer[static_cast<size_t> (2 * bin + 1)] = sumImag[static_cast<size_t> (bin)];
    }

    fft->performRealOnlyInverseTransform (fftBuffer.data());

    // Overlap-save: the second half of the circular convolution is the valid output.
    juce::FloatVectorOperations::copy (destination, fftBuffer.data() + partitionSize, partitionSize);
}

} // namespace brellis
