#pragma once

#include "common/ChannelInfo.h"
#include "dsp/IMainProcessor.h"
#include "dsp/LinearPhaseFilterBank.h"
#include "dsp/PartitionedConvolution.h"
#include "dsp/ProcessorParameters.h"
#include "dsp/SampleDelay.h"

#include <map>
#include <vector>

namespace brellis
{

/** The linear-phase method: each non-LFE channel's low band is the channel through a
    linear-phase filter with the Linkwitz-Riley low-pass magnitude, its high band the
    channel delayed by the filter's latency minus the low band, so the two add up to the
    delayed channel exactly. The low bands are blended towards their mean by the
    intensity, as in the summing method, and the bands recombined (or the low band alone
    with the solo switch on). LFE channels, and every channel when fewer than two are
    processed, are delayed by the same latency, so all channels stay aligned.

    The latency is reported with setLatencySamples once prepared. */
class LinearPhaseMainProcessor : public IMainProcessor
{
public:
    LinearPhaseMainProcessor() = default;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using IMainProcessor::processBlock;

    /** The filter bank; tests and benchmarks look at the filter played. */
    const LinearPhaseFilterBank& getFilterBank() const noexcept { return filterBank; }

    ProcessorParameters parameters;
    ChannelInfoList channelInfoList;
    std::map<int, int> nonLfeChannelMap;
    int numNonLfeChannels = -1;

private:
    void processSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, float intensity, bool solo) noexcept;
    bool isProcessed (int channel) const noexcept;
    float currentFrequency() const noexcept;

    LinearPhaseFilterBank filterBank;
    PartitionedConvolution convolution;
    std::vector<SampleDelay> dryDelays;      // one per processed channel, in ordinal order
    std::vector<SampleDelay> bypassDelays;   // one per buffer channel; used by the unprocessed ones
    juce::AudioBuffer<float> lowBands;       // N channels
    juce::AudioBuffer<float> highBands;      // N channels
    std::vector<float> mean;
    std::vector<float*> channelPointers;     // the host block's processed channels, in ordinal order
    std::vector<float*> lowPointers;
    int preparedBlockSize = 0;
};

} // namespace brellis
