#pragma once

#include "dsp/IMainProcessorFactory.h"

namespace brellis
{

/** Builds a MainProcessor that reads the parent's parameters, for the parent's bus
    layout and one channel description. */
class MainProcessorFactory : public IMainProcessorFactory
{
public:
    std::unique_ptr<IMainProcessor> create (juce::AudioProcessor* parent,
                                            const juce::AudioProcessor::BusesLayout& layout,
                                            ChannelInfoList channelInfoList) override;
};

} // namespace brellis
