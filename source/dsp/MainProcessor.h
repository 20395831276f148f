#pragma once

#include "common/ChannelInfo.h"
#include "dsp/BandSplitter2.h"
#include "dsp/IMainProcessor.h"
#include "dsp/ProcessorParameters.h"

#include <map>
#include <memory>
#include <vector>

namespace brellis
{

/** The effect: splits every non-LFE channel at the crossover, blends the low bands
    towards their common mean by the intensity and adds the high bands back (or, with
    the solo switch on, outputs the processed low bands alone). LFE channels pass
    untouched; with fewer than two non-LFE channels the block is left unchanged.

    Built by MainProcessorFactory for one bus layout and one channel description. */
class MainProcessor : public IMainProcessor
{
public:
    /** One non-LFE channel: its splitter and its two-band working buffer (channel 0:
        signal in, low band out; channel 1: high band). */
    struct ChannelProcessor
    {
        std::unique_ptr<BandSplitter2> splitter;
        juce::AudioBuffer<float> bandBuffer;
    };

    MainProcessor() = default;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using IMainProcessor::processBlock;

    ProcessorParameters parameters;
    std::vector<std::unique_ptr<ChannelProcessor>> channelProcessors;
    juce::AudioBuffer<float> mixBuffer;
    std::vector<float*> lowBandPointers;
    ChannelInfoList channelInfoList;
    std::vector<float*> nonLfeChannelPointers;
    std::map<int, int> nonLfeChannelMap;
    int numNonLfeChannels = -1;

private:
    struct BlockSettings
    {
        float intensity;
        bool solo;
    };

    void processSection (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, BlockSettings settings);

    juce::MidiBuffer emptyMidi;
    int preparedBlockSize = 0;
};

} // namespace brellis
