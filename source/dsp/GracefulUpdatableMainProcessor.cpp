#include "dsp/GracefulUpdatableMainProcessor.h"

namespace brellis
{

GracefulUpdatableMainProcessor::GracefulUpdatableMainProcessor (juce::AudioProcessor& parent,
                                                                std::unique_ptr<IMainProcessorFactory> factoryIn)
    : parentProcessor (parent), factory (std::move (factoryIn))
{
}

// Members go in reverse order: the standby, the pending list, the factory, the main
// processor; the base then stops the silence watcher and cancels a pending rebuild.
GracefulUpdatableMainProcessor::~GracefulUpdatableMainProcessor() = default;

void GracefulUpdatableMainProcessor::setChannelInfoList (ChannelInfoList list)
{
    const juce::ScopedLock lock (preparationLock);
    pendingChannelInfoList = std::move (list);
}

void GracefulUpdatableMainProcessor::requestToRenewMainProcessor (ChannelInfoList list)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (adoptSwitchedStandby())
        reportLatencyToParent();

    {
        const juce::ScopedLock lock (preparationLock);

        auto fitted = list;
        fitted.resize (static_cast<size_t> (juce::jmax (0, parentProcessor.getTotalNumOutputChannels())), ChannelInfo { false });

        // Already playing exactly this (a preparation built it): nothing to renew.
        if (getFadeState() == FadingIn && mainProcessor != nullptr && standby == nullptr
            && fitted == installedChannelInfoList && parentProcessor.getBusesLayout() == installedLayout
            && factory->methodFor (parentProcessor) == installedMethod && isMainProcessorReady.load())
        {
            pendingChannelInfoList = std::move (list);
            return;
        }

        // A fade-out already running, or a rebuild already waiting, picks up the latest list.
        pendingChannelInfoList = std::move (list);

        if (parentProcessor.isNonRealtime() && getSampleRate() > 0.0)
        {
            // Offline: build now, and let the audio thread switch at silence.
            auto created = build();
            auto* offered = created.get();

            if (standbyOffer.exchange (offered) != nullptr)
                standby.reset(); // the previous offer was never taken

            standby = std::move (created);
            standbyChannelInfoList = pendingChannelInfoList;
            standbyMethod = factory->methodFor (parentProcessor);
        }
    }

    if (! startFadingOut() && hasStandbyOffer())
        watchFade();
}

// A host may prepare (and so replace the main processor) on its own thread: the message
// thread reads it under the same lock.
const IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor() const
{
    const juce::ScopedLock lock (preparationLock);
    return mainProcessor.get();
}

IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor()
{
    const juce::ScopedLock lock (preparationLock);
    return mainProcessor.get();
}

bool GracefulUpdatableMainProcessor::isSettled() const
{
    const juce::ScopedLock lock (preparationLock);
    return mainProcessor != nullptr && isMainProcessorReady.load() && isAtFullLevel() && standby == nullptr
        && active.load() == mainProcessor.get() && factory->methodFor (parentProcessor) == installedMethod;
}

ProcessingMethod GracefulUpdatableMainProcessor::getInstalledMethod() const
{
    const juce::ScopedLock lock (preparationLock);
    return installedMethod;
}

std::unique_ptr<IMainProcessor> GracefulUpdatableMainProcessor::build()
{
    const auto layout = parentProcessor.getBusesLayout();
    const auto numChannels = parentProcessor.getTotalNumOutputChannels();

    auto list = pendingChannelInfoList;
    list.resize (static_cast<size_t> (juce::jmax (0, numChannels)), ChannelInfo { false });

    auto created = factory->create (&parentProcessor, layout, std::move (list));
    created->setRateAndBufferSizeDetails (getSampleRate(), getBlockSize());
    created->prepareToPlay (getSampleRate(), getBlockSize());
    return created;
}

void GracefulUpdatableMainProcessor::install (std::unique_ptr<IMainProcessor> created)
{
    installedLayout = parentProcessor.getBusesLayout();
    installedChannelInfoList = pendingChannelInfoList;
    installedChannelInfoList.resize (static_cast<size_t> (juce::jmax (0, parentProcessor.getTotalNumOutputChannels())), ChannelInfo { false });
    installedMethod = factory->methodFor (parentProcessor);
    setLatencySamples (created->getLatencySamples());

    auto previous = std::exchange (mainProcessor, std::move (created));
    active.store (mainProcessor.get());
    isMainProcessorReady.store (true);
    ++numRenewals;
    previous.reset(); // the audio thread no longer runs it
}

void GracefulUpdatableMainProcessor::onBecomeSilent()
{
    int latency = 0;

    {
        const juce::ScopedLock lock (preparationLock);

        // An offer the audio thread did not take before going silent is dropped: the
        // rebuild below uses the latest list anyway.
        if (standbyOffer.exchange (nullptr) != nullptr)
            standby.reset();
        else
            adoptSwitchedStandby();

        install (build());
        latency = mainProcessor->getLatencySamples();
    }

    reportLatencyToParent();

    // A processor with latency starts from an empty delay line: the fade-in waits it out.
    startFadingIn (latency);
}

void GracefulUpdatableMainProcessor::reportLatencyToParent()
{
    // The host is told from the message thread, where it may ask for the latency at once.
    parentProcessor.setLatencySamples (getLatencySamples());
}

int GracefulUpdatableMainProcessor::fadeInHoldOnAudioThread() const noexcept
{
    auto* processor = active.load (std::memory_order_acquire);
    return processor != nullptr ? processor->getLatencySamples() : 0;
}

bool GracefulUpdatableMainProcessor::switchToStandbyOnAudioThread() noexcept
{
    auto* offered = standbyOffer.exchange (nullptr);

    if (offered == nullptr)
        return false;

    active.store (offered);
    return true;
}

bool GracefulUpdatableMainProcessor::hasStandbyOffer() const noexcept
{
    return standbyOffer.load() != nullptr;
}

bool GracefulUpdatableMainProcessor::waitsForRebuildWhenSilent() const noexcept
{
    // A renewal asked for before the host went offline has no processor built ahead.
    return parentProcessor.isNonRealtime() && ! juce::MessageManager::existsAndIsCurrentThread();
}

void GracefulUpdatableMainProcessor::onWatchFade()
{
    if (adoptSwitchedStandby())
        reportLatencyToParent();
}

bool GracefulUpdatableMainProcessor::adoptSwitchedStandby()
{
    const juce::ScopedLock lock (preparationLock);

    // Offered and no longer on offer: the audio thread took it, and took it only after
    // it had finished with the processor it replaces.
    if (standby == nullptr || standbyOffer.load() != nullptr)
        return false;

    installedLayout = parentProcessor.getBusesLayout();
    installedChannelInfoList = standbyChannelInfoList;
    installedChannelInfoList.resize (static_cast<size_t> (juce::jmax (0, parentProcessor.getTotalNumOutputChannels())), ChannelInfo { false });
    installedMethod = standbyMethod;
    setLatencySamples (standby->getLatencySamples());

    auto previous = std::exchange (mainProcessor, std::move (standby));
    isMainProcessorReady.store (true);
    ++numRenewals;
    previous.reset();
    return true;
}

void GracefulUpdatableMainProcessor::prepareToPlayImpl (double, int)
{
    // No audio runs while preparing: whatever was on offer is dropped, and the processor
    // for the current layout is built and installed here and now.
    standbyOffer.store (nullptr);
    standby.reset();

    install (build());
    installedAtFullLevel();
}

void GracefulUpdatableMainProcessor::processBlockImpl (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto* processor = active.load (std::memory_order_acquire);

    if (processor != nullptr && isMainProcessorReady.load (std::memory_order_acquire))
        processor->processBlock (buffer, midi);
}

void GracefulUpdatableMainProcessor::releaseResourcesImpl()
{
    if (mainProcessor != nullptr)
        mainProcessor->releaseResources();
}

} // namespace brellis
