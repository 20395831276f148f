#pragma once

#include "common/ChannelInfo.h"
#include "dsp/IMainProcessor.h"
#include "dsp/ProcessingMethod.h"

#include <memory>

namespace brellis
{

/** Builds main processors for a parent processor, its bus layout and a channel description. */
class IMainProcessorFactory
{
public:
    virtual ~IMainProcessorFactory() = default;

    /** parent: the plug-in processor whose parameters are looked up.
        layout: the parent's current bus layout.
        channelInfoList: one entry per output channel of the parent. */
    virtual std::unique_ptr<IMainProcessor> create (juce::AudioProcessor* parent,
                                                    const juce::AudioProcessor::BusesLayout& layout,
                                                    ChannelInfoList channelInfoList) = 0;

    /** The method a processor created now for this parent would use. */
    virtual ProcessingMethod methodFor (const juce::AudioProcessor&) const { return ProcessingMethod::summing; }
};

} // namespace brellis
