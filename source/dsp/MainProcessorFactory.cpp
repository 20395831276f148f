/*
 * Chooses and builds the main processor for a parent plug-in. methodOf reads the parent's "Method"
 * choice, and create uses it to pick either the summing MainProcessor or the
 * LinearPhaseMainProcessor. The shared build template then fills the chosen type with the parent's
 * parameter pointers, the channel description and a map from channel indices to dense non-LFE
 * positions. It applies the bus layout last.
 */
#include "dsp/MainProcessorFactory.h"

#include "dsp/LinearPhaseMainProcessor.h"
#include "dsp/MainProcessor.h"

namespace brellis
{

namespace
{
    // Scans the parent's parameters by their string ID and keeps typed pointers to the ones the
    // signal path reads. Parameters without an ID are skipped, and any that is not found stays
    // null.
    ProcessorParameters findParameters (juce::AudioProcessor& parent)
    {
        ProcessorParameters parameters;

        for (auto* parameter : parent.getParameters())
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

        return parameters;
    }

    template <typename Processor>
    std::unique_ptr<IMainProcessor> build (juce::AudioProcessor* parent, const juce::AudioProcessor::BusesLayout& layout,
                                           ChannelInfoList channelInfoList)
    {
        auto processor = std::make_unique<Processor>();
        processor->channelInfoList = std::move (channelInfoList);

        // Without a parent, every parameter pointer stays null.
        if (parent != nullptr)
            processor->parameters = findParameters (*parent);

        auto& map = processor->nonLfeChannelMap;

        // Numbers the non-LFE channels densely in channel order. The argument map.size() is read
        // before emplace inserts, so with channels L, R, LFE, Ls the map becomes {0→0, 1→1, 3→2}
        // and the count is 3.
        for (size_t i = 0; i < processor->channelInfoList.size(); ++i)
            if (! processor->channelInfoList[i].isLFE)
                map.emplace (static_cast<int> (i), static_cast<int> (map.size()));

        processor->numNonLfeChannels = static_cast<int> (map.size());

        // A layout the processor does not support is refused and the default one stays.
        processor->setBusesLayout (layout);

        return processor;
    }
} // namespace

// Returns the method of the first choice parameter whose ID is "Method"; a parent without one is
// processed by summing.
ProcessingMethod MainProcessorFactory::methodOf (const juce::AudioProcessor& parent)
{
    for (auto* parameter : parent.getParameters())
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter); choice != nullptr && choice->paramID == "Method")
            return methodForChoice (choice->getIndex());

    return ProcessingMethod::summing;
}

ProcessingMethod MainProcessorFactory::methodFor (const juce::AudioProcessor& parent) const
{
    return methodOf (parent);
}

std::unique_ptr<IMainProcessor> MainProcessorFactory::create (juce::AudioProcessor* parent,
                                                              const juce::AudioProcessor::BusesLayout& layout,
                                                              ChannelInfoList channelInfoList)
{
    // A null parent always gets the summing processor, since it has no "Method" to read.
    if (parent != nullptr && methodOf (*parent) == ProcessingMethod::linearPhase)
        return build<LinearPhaseMainProcessor> (parent, layout, std::move (channelInfoList));

    return build<MainProcessor> (parent, layout, std::move (channelInfoList));
}

} // namespace brellis
