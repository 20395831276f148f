// The processor's life as hosts lead it: instances made and destroyed on host threads
// while the message thread runs, offline exports right after loading, and sessions
// restored in the orders hosts use. These tests also run under the sanitizers in CI.

#include "support/RunningProcessor.h"

#include "dsp/MainProcessorFactory.h"
#include "model/IDs.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;
using brellis::AudioPluginAudioProcessor;

juce::MemoryBlock save (AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (AudioPluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

std::vector<bool> flagsIn (const juce::MemoryBlock& blob)
{
    const auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    std::vector<bool> flags;
    for (const auto& channel : tree.getChildWithName (brellis::IDs::pluginState).getChildWithName (brellis::IDs::channelList))
        flags.push_back (static_cast<bool> (channel[brellis::IDs::isLFE]));
    return flags;
}

/** A 5.1 session whose user chose LFE flags L--L--. */
juce::MemoryBlock surroundSessionWithTwoLfes()
{
    RunningProcessor running (Set::create5point1());
    running.settle();
    running.setFlag (0, true);
    running.settle();
    return save (running.processor);
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);
}

TEST (Lifecycle, InstancesMadeAndDestroyedOnAHostThreadWhileTheMessageThreadRuns)
{
    const auto session = surroundSessionWithTwoLfes();
    std::atomic<bool> done { false };
    std::atomic<int> cycles { 0 };

    // Each instance's constructor, restore and layout post work to the message thread,
    // and the instance is gone again before, while or after that work runs.
    std::thread host ([&]
    {
        juce::Random random (11);

        for (int i = 0; i < 300; ++i)
        {
            auto processor = std::make_unique<AudioPluginAudioProcessor>();
            restore (*processor, session);

            if (i % 2 == 0)
                processor->setBusesLayout (busesLayout (Set::create5point1()));

            processor->prepareToPlay (48000.0, 256);
            juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 256);
            juce::MidiBuffer midi;

            for (int block = 0; block < i % 4; ++block)
            {
                fillNoise (buffer, random);
                processor->processBlock (buffer, midi);
            }

            if (i % 3 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (2000)));

            if (i % 5 == 0)
                save (*processor);

            processor.reset();
            ++cycles;
        }

        done = true;
    });

    runMessageLoopUntil ([&] { return done.load(); });
    host.join();
    pumpMessages (50); // work posted by the last instances finds them gone
    EXPECT_EQ (cycles.load(), 300);
}

/** The plug-in's output against a main processor built for the same layout and flags,
    run over the same blocks and clipped: equal from the first sample. */
void expectOfflineRenderMatchesTheEffectFromSampleZero (AudioPluginAudioProcessor& processor, const brellis::ChannelInfoList& flags)
{
    constexpr int block = 512;
    const auto numChannels = processor.getTotalNumInputChannels();
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, block);

    auto reference = brellis::MainProcessorFactory().create (&processor, processor.getBusesLayout(), flags);
    reference->setRateAndBufferSizeDetails (48000.0, block);
    reference->prepareToPlay (48000.0, block);

    juce::Random random (5);
    juce::AudioBuffer<float> buffer (numChannels, block), expected (numChannels, block);
    juce::MidiBuffer midi;

    // Ten seconds, faster than real time and without a turn of the message loop.
    for (int b = 0; b < 48000 * 10 / block; ++b)
    {
        fillNoise (buffer, random);
        expected.makeCopyOf (buffer);
        processor.processBlock (buffer, midi);
        reference->processBlock (expected, midi);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto* samples = expected.getWritePointer (channel);
            juce::FloatVectorOperations::clip (samples, samples, -2.0f, 2.0f, block);

            for (int i = 0; i < block; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), expected.getSample (channel, i)) << "block " << b << " channel " << channel;
        }
    }
}

brellis::ChannelInfoList infos (std::initializer_list<bool> flags)
{
    brellis::ChannelInfoList list;
    for (auto flag : flags)
        list.push_back ({ flag });
    return list;
}

TEST (Lifecycle, OfflineExportMatchesTheEffectFromSampleZero)
{
    {
        SCOPED_TRACE ("just created");
        AudioPluginAudioProcessor processor;
        expectOfflineRenderMatchesTheEffectFromSampleZero (processor, infos ({ false, false }));
    }
    {
        SCOPED_TRACE ("layout changed off the message thread");
        AudioPluginAudioProcessor processor;
        std::thread ([&] { processor.setBusesLayout (busesLayout (Set::create5point1())); }).join();
        expectOfflineRenderMatchesTheEffectFromSampleZero (processor, infos ({ false, false, false, true, false, false }));
    }
    {
        SCOPED_TRACE ("session restored, then its layout applied");
        const auto session = surroundSessionWithTwoLfes();
        AudioPluginAudioProcessor processor;
        restore (processor, session);
        processor.setBusesLayout (busesLayout (Set::create5point1()));
        expectOfflineRenderMatchesTheEffectFromSampleZero (processor, infos ({ true, false, false, true, false, false }));
    }
    pumpMessages (20);
}

TEST (Lifecycle, OfflineRenewalIsSilentNoLongerThanItsFade)
{
    RunningProcessor running (Set::create5point1());
    auto& processor = running.processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, 480);
    pumpMessages (10);

    juce::AudioBuffer<float> buffer (6, 480);
    juce::MidiBuffer midi;
    const auto renewalsBefore = running.renewals();

    running.setFlag (0, true);
    runMessageLoopUntil ([&] { return processor.getSignalPath().getFadeState() == brellis::IGracefulUpdatableProcessor::FadingOut; });

    // The host renders on without giving the message thread a turn: 5 blocks (50 ms)
    // fade out, the next ones already fade in with the new signal path.
    std::vector<float> levels;
    for (int b = 0; b < 12; ++b)
    {
        for (int channel = 0; channel < 6; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 480);
        processor.processBlock (buffer, midi);
        levels.push_back (buffer.getMagnitude (1, 0, 480));
    }

    EXPECT_LT (levels[4], 0.01f);
    for (int b = 5; b < 12; ++b)
        EXPECT_GT (levels[(size_t) b], 0.0f) << b;
    EXPECT_NEAR (levels[11], levels[0], 0.05f);

    runMessageLoopUntil ([&] { return processor.isSignalPathSettled(); });
    EXPECT_EQ (running.renewals(), renewalsBefore + 1);
    EXPECT_EQ (processor.getSignalPath().getMainProcessor()->getTotalNumInputChannels(), 6);
}

TEST (Lifecycle, TwoOfflineRenewalsBeforeTheAudioThreadSwitchesFadeOnceIntoTheLater)
{
    // Offline, a first LFE change is built and waits for the audio thread; a second one
    // comes before any block has run. The render fades out once and comes back with the
    // later signal path: a 40 Hz tone on channel 3 (now an LFE too) no longer blends into
    // channel 2, and channel 3 carries it again right after the fade.
    RunningProcessor running (Set::create5point1());
    auto& processor = running.processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, 480);
    running.settle();

    running.setFlag (0, true);
    runMessageLoopUntil ([&] { return processor.getSignalPath().getFadeState() == brellis::IGracefulUpdatableProcessor::FadingOut; });
    running.setFlag (2, true);
    deliverPendingMessages();

    juce::AudioBuffer<float> buffer (6, 480);
    juce::MidiBuffer midi;
    std::vector<float> toneLevels, blendLevels;

    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        for (int i = 0; i < 480; ++i)
            buffer.setSample (2, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 40.0f * static_cast<float> (b * 480 + i) / 48000.0f));

        processor.processBlock (buffer, midi);
        toneLevels.push_back (buffer.getMagnitude (2, 0, 480));
        blendLevels.push_back (buffer.getMagnitude (1, 0, 480));
    }

    for (int b = 5; b < 40; ++b)
        EXPECT_GT (toneLevels[(size_t) b], 0.0f) << "silent beyond the fade at block " << b;

    for (int b = 10; b < 40; ++b)
        EXPECT_EQ (blendLevels[(size_t) b], 0.0f) << "an older signal path still plays at block " << b;

    running.settle();
    EXPECT_EQ (running.flags(), (std::vector<bool> { true, false, true, true, false, false }));
}

TEST (Lifecycle, ARenewalAskedForBeforeGoingOfflineIsNotSilentBeyondItsFade)
{
    RunningProcessor running (Set::create5point1());
    auto& processor = running.processor;
    pumpMessages (10);

    running.setFlag (0, true);
    runMessageLoopUntil ([&] { return processor.getSignalPath().getFadeState() == brellis::IGracefulUpdatableProcessor::FadingOut; });

    // The host goes offline and renders on its own thread, far faster than real time,
    // while this thread runs the message loop.
    processor.setNonRealtime (true);
    std::vector<float> levels;
    std::atomic<bool> done { false };

    std::thread render ([&]
    {
        juce::AudioBuffer<float> buffer (6, 480);
        juce::MidiBuffer midi;

        for (int b = 0; b < 20; ++b)
        {
            for (int channel = 0; channel < 6; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 480);

            processor.processBlock (buffer, midi);
            levels.push_back (buffer.getMagnitude (1, 0, 480));
        }

        done = true;
    });

    runMessageLoopUntil ([&] { return done.load(); });
    render.join();

    // Five blocks fade out; every later block carries sound again.
    for (int b = 5; b < 20; ++b)
        EXPECT_GT (levels[(size_t) b], 0.0f) << b;
}

TEST (Lifecycle, LfeChoicesSurviveTheOrdersInWhichHostsRestore)
{
    const auto session = surroundSessionWithTwoLfes();
    const std::vector<bool> chosen { true, false, false, true, false, false };

    struct Order
    {
        const char* name;
        std::function<void (AudioPluginAudioProcessor&)> steps;
    };

    const std::vector<Order> orders {
        { "layout, then restore", [&] (auto& p) { p.setBusesLayout (busesLayout (Set::create5point1())); restore (p, session); } },
        { "restore, then layout", [&] (auto& p) { restore (p, session); p.setBusesLayout (busesLayout (Set::create5point1())); } },
        { "restore, then a discrete layout of six", [&] (auto& p) { restore (p, session); p.setBusesLayout (busesLayout (Set::discreteChannels (6))); } },
        { "restore, pump, then layout", [&] (auto& p) { restore (p, session); pumpMessages (20); p.setBusesLayout (busesLayout (Set::create5point1())); } },
        { "restore, then layout on a host thread", [&] (auto& p) { restore (p, session); std::thread ([&] { p.setBusesLayout (busesLayout (Set::create5point1())); }).join(); } },
        // Some hosts pass through other layouts before the session's own.
        { "restore, then 5.1, stereo and 5.1 again", [&] (auto& p) { restore (p, session); for (auto set : { Set::create5point1(), Set::stereo(), Set::create5point1() }) p.setBusesLayout (busesLayout (set)); } },
        { "restore, pump, then 5.1, stereo and 5.1 again on a host thread", [&] (auto& p) {
              restore (p, session);
              pumpMessages (20);
              std::thread ([&] { for (auto set : { Set::create5point1(), Set::stereo(), Set::create5point1() }) p.setBusesLayout (busesLayout (set)); }).join(); } },
    };

    for (const auto& order : orders)
    {
        AudioPluginAudioProcessor processor;
        order.steps (processor);
        processor.prepareToPlay (48000.0, 512);

        // A save at once returns the restored choices, before and after the message thread ran.
        EXPECT_EQ (flagsIn (save (processor)), chosen) << order.name;
        pumpMessages (30);
        EXPECT_EQ (flagsIn (save (processor)), chosen) << order.name;

        std::vector<bool> flags;
        auto* list = processor.getPluginState().channelList();
        for (int i = 0; i < list->size(); ++i)
            flags.push_back ((*list)[i]->isLFE());
        EXPECT_EQ (flags, chosen) << order.name;
    }

    {
        // Saved before the session's layout arrives, the session keeps all its channels.
        AudioPluginAudioProcessor processor;
        restore (processor, session);
        EXPECT_EQ (flagsIn (save (processor)), chosen);
        pumpMessages (30);
        EXPECT_EQ (processor.getPluginState().channelList()->size(), 2);
        EXPECT_EQ (flagsIn (save (processor)), chosen);
    }

    {
        // The user's later choice on the session's layout is the one that comes back.
        AudioPluginAudioProcessor processor;
        restore (processor, session);
        processor.setBusesLayout (busesLayout (Set::create5point1()));
        pumpMessages (30);
        (*processor.getPluginState().channelList())[4]->setIsLFE (true);
        pumpMessages (30);
        processor.setBusesLayout (busesLayout (Set::stereo()));
        processor.setBusesLayout (busesLayout (Set::create5point1()));
        pumpMessages (30);
        EXPECT_EQ (flagsIn (save (processor)), (std::vector<bool> { true, false, false, true, true, false }));
    }

    // A layout of another channel count still starts from its own defaults.
    AudioPluginAudioProcessor processor;
    processor.setBusesLayout (busesLayout (Set::create5point1()));
    restore (processor, session);
    pumpMessages (30);
    processor.setBusesLayout (busesLayout (Set::create7point1()));
    pumpMessages (30);
    EXPECT_EQ (flagsIn (save (processor)), (std::vector<bool> { false, false, false, true, false, false, false, false }));
}

} // namespace
