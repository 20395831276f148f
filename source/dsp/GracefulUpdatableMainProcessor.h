#pragma once

#include "common/ChannelInfo.h"
#include "dsp/IGracefulUpdatableProcessor.h"
#include "dsp/IMainProcessor.h"
#include "dsp/IMainProcessorFactory.h"

#include <memory>

namespace brellis
{

/** The renewal interface of the signal path. */
class IGracefulUpdatableMainProcessor : public IGracefulUpdatableProcessor
{
public:
    using IGracefulUpdatableProcessor::IGracefulUpdatableProcessor;

    /** Message thread: asks for a new main processor built for the given channel description. */
    virtual void requestToRenewMainProcessor (ChannelInfoList list) = 0;
    virtual const IMainProcessor* getMainProcessor() const = 0;
    virtual IMainProcessor* getMainProcessor() = 0;
};

/** Runs every block through the current main processor, and replaces that processor
    behind a fade whenever the channel description changes. New processors are built
    and prepared on the message thread while the output is silent. */
class GracefulUpdatableMainProcessor : public IGracefulUpdatableMainProcessor
{
public:
    GracefulUpdatableMainProcessor (juce::AudioProcessor& parent, std::unique_ptr<IMainProcessorFactory> factory);
    ~GracefulUpdatableMainProcessor() override;

    void requestToRenewMainProcessor (ChannelInfoList list) override;
    const IMainProcessor* getMainProcessor() const override;
    IMainProcessor* getMainProcessor() override;

    /** True when the current main processor runs at full level with no renewal under way. */
    bool isSettled() const;

    /** How many main processors have been installed so far. */
    int getNumRenewals() const noexcept { return numRenewals.load(); }

    /** Held while the parent changes its bus layout off the message thread, so the
        rebuild never reads a layout that is being changed. */
    const juce::CriticalSection& getPreparationLock() const noexcept { return preparationLock; }

protected:
    void prepareToPlayImpl (double sampleRate, int blockSize) override;
    void processBlockImpl (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void releaseResourcesImpl() override;
    void onBecomeSilent() override;

private:
    juce::AudioProcessor& parentProcessor;
    std::unique_ptr<IMainProcessor> mainProcessor;
    std::unique_ptr<IMainProcessorFactory> factory;
    std::atomic<bool> isMainProcessorReady { false };
    ChannelInfoList pendingChannelInfoList;
    std::atomic<int> numRenewals { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GracefulUpdatableMainProcessor)
};

} // namespace brellis
