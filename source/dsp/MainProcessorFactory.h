#pragma once

#include "dsp/IMainProcessorFactory.h"

namespace brellis
{

/** Builds the main processor of the parent's "Method" (a MainProcessor for summing, a
    LinearPhaseMainProcessor for the linear-phase method) that reads the parent's
    parameters, for the parent's bus layout and one channel description. */
class MainProcessorFactory : public IMainProcessorFactory
{
public:
    std::unique_ptr<IMainProcessor> create (juce::AudioProcessor* parent,
                                            const juce::AudioProcessor::BusesLayout& layout,
                                            ChannelInfoList channelInfoList) override;

    ProcessingMethod methodFor (const juce::AudioProcessor& parent) const override;

    /** The method the parent's "Method" parameter selects (summing without one). */
    static ProcessingMethod methodOf (const juce::AudioProcessor& parent);
};

} // namespace brellis
