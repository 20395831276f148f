#include "dsp/GracefulUpdatableMainProcessor.h"

namespace brellis
{

GracefulUpdatableMainProcessor::GracefulUpdatableMainProcessor (juce::AudioProcessor& parent,
                                                                std::unique_ptr<IMainProcessorFactory> factoryIn)
    : parentProcessor (parent), factory (std::move (factoryIn))
{
}

// Members go in reverse order: the pending list, the factory, the main processor; the
// base then stops the silence watcher and cancels a pending rebuild.
GracefulUpdatableMainProcessor::~GracefulUpdatableMainProcessor() = default;

void GracefulUpdatableMainProcessor::requestToRenewMainProcessor (ChannelInfoList list)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A fade-out already running, or a rebuild already waiting, picks up the latest list.
    pendingChannelInfoList = std::move (list);
    startFadingOut();
}

const IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor() const { return mainProcessor.get(); }
IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor() { return mainProcessor.get(); }

bool GracefulUpdatableMainProcessor::isSettled() const
{
    return mainProcessor != nullptr && isMainProcessorReady.load() && isAtFullLevel();
}

void GracefulUpdatableMainProcessor::onBecomeSilent()
{
    std::unique_ptr<IMainProcessor> previous;

    {
        const juce::ScopedLock lock (preparationLock);

        const auto layout = parentProcessor.getBusesLayout();
        const auto numChannels = parentProcessor.getTotalNumOutputChannels();

        auto list = pendingChannelInfoList;
        list.resize (static_cast<size_t> (juce::jmax (0, numChannels)), ChannelInfo { false });

        auto created = factory->create (&parentProcessor, layout, std::move (list));
        created->setRateAndBufferSizeDetails (getSampleRate(), getBlockSize());
        created->prepareToPlay (getSampleRate(), getBlockSize());

        previous = std::exchange (mainProcessor, std::move (created));
        isMainProcessorReady.store (true);
        ++numRenewals;
    }

    startFadingIn();
    previous.reset(); // the audio thread stopped using it before the fade reached silence
}

void GracefulUpdatableMainProcessor::prepareToPlayImpl (double sampleRate, int blockSize)
{
    if (mainProcessor == nullptr)
        return;

    isMainProcessorReady.store (getBusesLayout() == mainProcessor->getBusesLayout());
    mainProcessor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    mainProcessor->prepareToPlay (sampleRate, blockSize);
}

void GracefulUpdatableMainProcessor::processBlockImpl (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (mainProcessor != nullptr && isMainProcessorReady.load (std::memory_order_acquire))
        mainProcessor->processBlock (buffer, midi);
}

void GracefulUpdatableMainProcessor::releaseResourcesImpl()
{
    if (mainProcessor != nullptr)
        mainProcessor->releaseResources();
}

} // namespace brellis
