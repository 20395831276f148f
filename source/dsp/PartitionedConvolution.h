#pragma once

#include "dsp/LinearPhaseFilterBank.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace brellis
{

/** Uniformly partitioned overlap-save convolution of several channels with the filter a
    LinearPhaseFilterBank plays. Input is gathered a partition at a time; each full
    partition is transformed once, its spectrum kept in a delay line of spectra, and the
    output partition computed from all of them, so the output lags the input by one
    partition plus the filter's own delay (the design's latency).

    When the bank has a new design, the frame that switches to it is computed with both
    filters and cross-faded from the old to the new over its length. */
class PartitionedConvolution
{
public:
    /** Not the audio thread: allocates for the channels and the bank's geometry, and clears. */
    void prepare (int numChannels, const LinearPhaseDesign::Geometry& geometry);

    /** Audio thread: convolves numSamples of each channel. The outputs must not alias the
        inputs of other channels; an output may be its own channel's input. */
    void process (const float* const* inputs, float* const* outputs, int numChannels, int numSamples,
                  LinearPhaseFilterBank& bank) noexcept;

private:
    struct Channel
    {
        std::vector<float> inputFrame;   // the previous partition, then the one being gathered
        std::vector<float> spectraReal;  // numPartitions spectra of partitionSize + 1 bins
        std::vector<float> spectraImag;
        std::vector<float> outputFrame;  // the partition being played out
    };

    void processFrame (LinearPhaseFilterBank& bank) noexcept;
    void accumulate (const Channel& channel, const LinearPhaseFilterBank::Slot& filter) noexcept;
    void inverseInto (float* destination) noexcept;

    std::vector<Channel> channels;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> fftBuffer;
    std::vector<float> sumReal, sumImag;
    std::vector<float> fadeBuffer;
    int partitionSize = 0;
    int numPartitions = 0;
    int position = 0;   // samples gathered in the current partition
    int newest = 0;     // index of the newest spectrum in each channel's delay line
};

} // namespace brellis
