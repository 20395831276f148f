#include "dsp/MainProcessorFactory.h"

#include "dsp/MainProcessor.h"

namespace brellis
{

std::unique_ptr<IMainProcessor> MainProcessorFactory::create (juce::AudioProcessor* parent,
                                                              const juce::AudioProcessor::BusesLayout& layout,
                                                              ChannelInfoList channelInfoList)
{
    auto processor = std::make_unique<MainProcessor>();
    processor->channelInfoList = std::move (channelInfoList);

    if (parent != nullptr)
    {
        auto& parameters = processor->parameters;

        for (auto* parameter : parent->getParameters())
        {
            auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

            if (withID == nullptr || withID->paramID.isEmpty())
                continue;

            const auto& id = withID->paramID;

            if (id == "Method")
                parameters.method = dynamic_cast<juce::AudioParameterChoice*> (parameter);
            else if (id == "Intensity")
                parameters.intensity = dynamic_cast<juce::AudioParameterFloat*> (parameter);
            else if (id == "Frequency")
                parameters.frequency = dynamic_cast<juce::AudioParameterFloat*> (parameter);
            else
                parameters.lowBandSolo = dynamic_cast<juce::AudioParameterBool*> (parameter);
        }
    }

    auto& map = processor->nonLfeChannelMap;

    for (size_t i = 0; i < processor->channelInfoList.size(); ++i)
        if (! processor->channelInfoList[i].isLFE)
            map.emplace (static_cast<int> (i), static_cast<int> (map.size()));

    processor->numNonLfeChannels = static_cast<int> (map.size());

    // A layout the processor does not support is refused and the default one stays.
    processor->setBusesLayout (layout);

    return processor;
}

} // namespace brellis
