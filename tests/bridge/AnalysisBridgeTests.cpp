/*
 * Tests the layer between the audio-side objects and the editor side. AudioTapWrapper holds a tap
 * pointer and reports no values once that tap is destroyed. AudioTapProxy presents a wrapper as a
 * tap source for TapReader and delivers channel count changes on the message thread.
 * SpectrumAnalyzerProxy feeds published buffers into an analyser and republishes its frames,
 * replacing the analyser when the channel count changes. PluginProcessorWrapper ties the
 * processor's taps, readers and analyser together. Closing the editor releases the output tap
 * reader while the view is still hosted.
 */
#include "analysis/TapTestHelpers.h"
#include "bridge/AudioTapProxy.h"
#include "bridge/PluginProcessorWrapper.h"
#include "bridge/SpectrumAnalyzerProxy.h"
#include "editor/PluginEditor.h"
#include "support/RunningProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brellis;
using tolvane::test::pumpMessages;
using tolvane::test::runMessageLoopUntil;

namespace
{

/** A buffer source the test publishes into by hand. */
struct ManualBufferProvider : AudioBufferProvider
{
    // Lets a test decide when buffers arrive and when the channel count changes, with no tap or
    // audio thread involved.
    explicit ManualBufferProvider (int channels) : channelCount (channels) {}

    std::optional<int> numChannels() const override { return channelCount; }
    Publisher<int>* numChannelsPublisher() override { return &channelCounts; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return buffers.getPublisher(); }
    const juce::AudioBuffer<float>& currentAudioBuffer() const override { return buffers.get(); }
    bool isActive() const override { return true; }

    // Fills every channel with one value, so a frame's bin 0 reads that value as DC.
    void publish (int numSamples, float value = 1.0f)
    {
        juce::AudioBuffer<float> buffer (channelCount, numSamples);
        for (int c = 0; c < channelCount; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
        // The checks below rely on set reaching subscribers of audioBufferPublisher at once.
        buffers.set (buffer);
    }

    void changeNumChannels (int n)
    {
        // The count is stored before it is sent, so a subscriber that calls numChannels during
        // send sees the new value.
        channelCount = n;
        channelCounts.send (n);
    }

    int channelCount;
    Publisher<int> channelCounts;
    ObservableValue<juce::AudioBuffer<float>> buffers;
};

} // namespace

TEST (AnalysisBridge, TapHandlesOfADestroyedTapDoNothing)
{
    auto tap = std::make_unique<AudioTap> (1.0f);
    tolvane::test::prepareTap (*tap, juce::AudioChannelSet::stereo(), 48000.0);
    auto wrapper = std::make_shared<AudioTapWrapper> (tap.get());
    auto proxy = std::make_unique<AudioTapProxy> (wrapper);

    auto block = tolvane::test::makeRamp (2, 512, 0.0f);
    juce::MidiBuffer midi;
    tap->processBlock (block, midi);
    EXPECT_EQ (proxy->readableSize(), 512);
    EXPECT_EQ (proxy->numChannels(), 2);
    EXPECT_EQ (proxy->id(), tap->getID());

    // From here, the wrapper and proxy still hold the tap's address but must not read through it.
    tap.reset();

    EXPECT_FALSE (wrapper->getID().has_value());
    EXPECT_FALSE (wrapper->getReadableSize().has_value());
    EXPECT_FALSE (wrapper->getNumChannels().has_value());
    EXPECT_FALSE (wrapper->getSampleRate().has_value());
    juce::AudioBuffer<float> destination (2, 16);
    EXPECT_FALSE (wrapper->readAndDiscardAudioSamplesWithBuffer (destination));
    // Discarding on a destroyed tap has no effect.
    wrapper->discardAudioSamplesWithSize (16);

    // The proxy turns the wrapper's empty answers into zero.
    EXPECT_EQ (proxy->readableSize(), 0);
    EXPECT_EQ (proxy->numChannels(), 0);

    TapReader reader (std::move (proxy));
    // Even with a minimum of 0, a proxy with no tap yields an empty buffer.
    reader.update (0);
    EXPECT_EQ (reader.currentAudioBuffer().getNumSamples(), 0);
}

TEST (AnalysisBridge, TapChannelCountChangesArePublishedOnTheMessageThread)
{
    AudioTap tap (1.0f);
    tolvane::test::prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
    auto proxy = std::make_unique<AudioTapProxy> (std::make_shared<AudioTapWrapper> (&tap));

    std::vector<int> counts;
    bool onMessageThread = true;
    auto subscription = proxy->numChannelsPublisher().subscribe ([&] (const int& n)
    {
        counts.push_back (n);
        // Stays true only if every delivery ran on the message thread.
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    });

    // A preparation on another thread must post its count, so nothing arrives until
    // runMessageLoopUntil pumps the queue.
    std::thread ([&] { tolvane::test::prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0); }).join();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! counts.empty(); }));
    EXPECT_EQ (counts, std::vector<int> { 6 });
    EXPECT_TRUE (onMessageThread);

    // Prepared on the message thread: published at once.
    tolvane::test::prepareTap (tap, juce::AudioChannelSet::mono(), 48000.0);
    // No pumping was needed: a preparation on the message thread delivers the count at once.
    EXPECT_EQ (counts, (std::vector<int> { 6, 1 }));

    // A proxy gone before the posted count arrives: dropped.
    std::thread ([&] { tolvane::test::prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0); }).join();
    proxy.reset();
    pumpMessages (30);
    // Only the 6 and the 1 arrived, so the count posted for the destroyed proxy was dropped.
    EXPECT_EQ (counts.size(), 2u);
}

TEST (AnalysisBridge, ATapProxyDestroyedOffTheMessageThreadLeavesNoListenerBehind)
{
    // Hosts may make and drop an editor on a thread of their own; a later preparation
    // must not call into the proxy that editor held.
    AudioTap tap (1.0f);
    tolvane::test::prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);

    for (int round = 0; round < 3; ++round)
        std::thread ([&] { AudioTapProxy proxy (std::make_shared<AudioTapWrapper> (&tap)); }).join();

    tolvane::test::prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0);
    tolvane::test::prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
    // The test passes if these preparations and the pumped messages reach no destroyed proxy.
    pumpMessages (20);
}

TEST (AnalysisBridge, SpectrumProxyRepublishesFramesAndReplacesItsAnalyzerOnAChannelCountChange)
{
    ManualBufferProvider provider (2);
    SpectrumAnalyzerProxy proxy (provider);
    // 8192 samples per frame with 4097 bins, as the analyser tests give for order 13.
    EXPECT_EQ (proxy.fftSize(), 8192);
    EXPECT_EQ (proxy.binSize(), 4097);
    EXPECT_EQ (proxy.fftOverlapCount(), 1);

    const auto before = proxy.readSpectrum();
    ASSERT_EQ (before.size(), 2u);
    // Before any frame, the proxy reports one row of 4097 zeros per channel.
    EXPECT_EQ (before[0], std::vector<float> (4097, 0.0f));

    std::vector<SpectrumFrame> frames;
    auto subscription = proxy.spectrumPublisher().subscribe ([&] (const SpectrumFrame& f) { frames.push_back (f); });

    provider.publish (8191);
    EXPECT_TRUE (frames.empty());
    provider.publish (1);
    ASSERT_EQ (frames.size(), 1u);
    // Index order is frame, channel, bin: this is channel 1, bin 0.
    EXPECT_NEAR (frames[0][1][0], 1.0f, 1.0e-4f); // DC of 1.0 reads 1.0 in bin 0
    EXPECT_EQ (proxy.readSpectrum(), frames[0]);

    // The analyser had collected 4096 + 4000 samples; a new channel count discards them.
    provider.publish (4000);
    provider.changeNumChannels (6);
    EXPECT_EQ (proxy.numChannels(), 6);
    EXPECT_EQ (proxy.readSpectrum().size(), 2u); // the last frame stays until a new one comes

    // The replaced analyser would have needed only 96 more samples to reach its next hop at 12288.
    // Getting no frame from 8191 samples shows the new analyser started empty.
    provider.publish (8191);
    EXPECT_EQ (frames.size(), 1u);
    provider.publish (1);
    ASSERT_EQ (frames.size(), 2u);
    // The new frame has the new channel count.
    EXPECT_EQ (frames[1].size(), 6u);
    ASSERT_TRUE (proxy.analyzed().get().has_value());
    EXPECT_EQ (proxy.analyzed().get()->spectrum.size(), 6u);
}

TEST (AnalysisBridge, PluginProcessorWrapperFollowsTheProcessorLayout)
{
    tolvane::test::RunningProcessor running;
    ASSERT_TRUE (running.settle());
    // Prepared again, the taps start empty, so the analyser sees only what is fed below.
    running.processor.prepareToPlay (tolvane::test::RunningProcessor::sampleRate, tolvane::test::RunningProcessor::blockSize);
    PluginProcessorWrapper wrapper (std::make_shared<AudioPluginAudioProcessorWrapper> (&running.processor));

    EXPECT_EQ (wrapper.getProcessor().getVersion(), "1.5.0");
    EXPECT_EQ (wrapper.spectrumAnalyzerWrapper().numChannels(), 2);
    EXPECT_EQ (&wrapper.parameters(), &wrapper.parameters());

    int frames = 0;
    auto subscription = wrapper.spectrumAnalyzerWrapper().spectrumPublisher().subscribe ([&] (const SpectrumFrame&) { ++frames; });

    auto feed = [&] (int numChannels, int numBlocks)
    {
        juce::AudioBuffer<float> block (numChannels, tolvane::test::RunningProcessor::blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < numBlocks; ++i)
        {
            // processBlock works in place and leaves the processor's output in block, so the input
            // is refilled before each call.
            for (int c = 0; c < numChannels; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, block.getNumSamples());
            running.processor.processBlock (block, midi);
            // Readers pull from the taps only when updated, so each block reaches the analyser
            // through this call.
            wrapper.tapReaderUpdater().updateReaders();
        }
    };

    // 16 blocks of 512 samples.
    feed (2, 16); // 8192 samples
    EXPECT_EQ (frames, 1);
    EXPECT_GT (wrapper.outputTapReader().currentAudioBuffer().getNumSamples(), 0);

    ASSERT_TRUE (running.processor.setBusesLayout (tolvane::test::busesLayout (juce::AudioChannelSet::create5point1())));
    running.processor.prepareToPlay (tolvane::test::RunningProcessor::sampleRate, tolvane::test::RunningProcessor::blockSize);
    // Preparing with the new layout is what updates the analyser's and the reader's channel
    // counts.
    EXPECT_EQ (wrapper.spectrumAnalyzerWrapper().numChannels(), 6);
    EXPECT_EQ (wrapper.outputTapReader().numChannels(), 6);

    feed (6, 15);
    // 15 blocks are 7680 samples, short of 8192, so the new analyser kept no samples from before
    // the change.
    EXPECT_EQ (frames, 1);
    feed (6, 1);
    EXPECT_EQ (frames, 2);
}

TEST (AnalysisBridge, ClosingTheEditorReleasesTheOutputTapBeforeTheViewGoes)
{
    AudioPluginAudioProcessor processor;
    auto processorHandle = std::make_shared<AudioPluginAudioProcessorWrapper> (&processor);
    auto wrapper = std::make_shared<PluginProcessorWrapper> (processorHandle);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* editorHost = dynamic_cast<AudioPluginAudioProcessorEditor*> (editor.get());
    ASSERT_NE (editorHost, nullptr);

    bool viewStillHosted = false;
    auto editorDestructionListener = Factory::shared().makeDestructionListener();
    // A weak pointer keeps the callback from holding the wrapper alive.
    editorDestructionListener->setCallback ([weakWrapper = std::weak_ptr<PluginProcessorWrapper> (wrapper), editorHost, &viewStillHosted]
    {
        // Records whether the root view still has the editor as its parent when the callback runs.
        viewStillHosted = editorHost->getRootViewHost().getParentComponent() == editorHost;

        if (auto strong = weakWrapper.lock())
            strong->outputTapReader().releaseTap();
    });
    AudioPluginAudioProcessorEditorWrapper (editorHost->getDestructionBroadcaster()).addDestructionListener (*editorDestructionListener);

    editor.reset();

    // The callback ran while the view was still inside the editor.
    EXPECT_TRUE (viewStillHosted);
    EXPECT_FALSE (wrapper->outputTapReader().isActive());
    // Only the output reader is released; the input reader stays active.
    EXPECT_TRUE (wrapper->inputTapReader().isActive());
}
