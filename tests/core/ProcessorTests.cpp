/*
 * Tests the processor as a host drives it: its fixed host-facing values, the banner it writes to
 * standard error, clipping of its output, handling of non-finite input, blocks that do not match
 * the preparation, and the editor's sizes and teardown order. processInBlocks feeds a long buffer
 * through in place, so each test compares whole buffers after processing. Several tests compare
 * one instance against another built the same way, which means their outputs must match sample for
 * sample.
 */
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "support/RunningProcessor.h"
#include "core/Version.h"

#include <gtest/gtest.h>

namespace
{

using brellis::AudioPluginAudioProcessor;

// Each block refers to the caller's memory at an offset, so the processed output lands in audio
// itself. The last block is shorter when the length does not divide evenly; for 1000 samples in
// blocks of 480, the blocks are 480, 480 and 40.
void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        juce::jmin (blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}

TEST (Processor, HostFacingConstants)
{
    AudioPluginAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tolvane");
    // The one place the version is spelled out; elsewhere tests compare with the constant.
    EXPECT_STREQ (brellis::versionString, "1.5.0");
    // JucePlugin_VersionString comes from the build settings, so this check catches a build whose
    // version differs from the constant.
    EXPECT_STREQ (JucePlugin_VersionString, brellis::versionString); // the build's version agrees
    EXPECT_EQ (processor.getVersion(), brellis::versionString);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

// Capture spans both construction and destruction, so a second write from either one would show up
// as extra text.
TEST (Processor, WritesItsNameAndVersionToStandardErrorOnce)
{
    testing::internal::CaptureStderr();
    {
        AudioPluginAudioProcessor processor;
    }
    EXPECT_EQ (testing::internal::GetCapturedStderr(), juce::String ("Tolvane v") + brellis::versionString + "\n");
}

TEST (Processor, OutputIsClippedToPlusMinusTwoAndSilenceStaysSilent)
{
    tolvane::test::RunningProcessor running;
    running.settle();
    auto& processor = running.processor;
    // Preparing again with 4800 lets the whole 0.1 s test signal go through as a single block.
    processor.prepareToPlay (48000.0, 4800);

    juce::AudioBuffer<float> buffer (2, 4800);
    juce::MidiBuffer midi;

    buffer.clear();
    processor.processBlock (buffer, midi);
    // Silent input must give output that is exactly zero, with no noise or offset.
    EXPECT_EQ (buffer.getMagnitude (0, 4800), 0.0f);

    // A loud tone far above the crossover over a low one: the bands leave the signal
    // path within plus or minus 2.0 each, and their sum is clipped to exactly 2.0.
    for (int i = 0; i < 4800; ++i)
    {
        // Peaks reach 5 + 1.5 = 6.5, well above 2, and the 6 kHz tone is inverted on channel 1 so
        // that the channels differ.
        const auto high = 5.0f * std::sin (juce::MathConstants<float>::twoPi * 6000.0f * static_cast<float> (i) / 48000.0f);
        const auto low = 1.5f * std::sin (juce::MathConstants<float>::twoPi * 20.0f * static_cast<float> (i) / 48000.0f);
        buffer.setSample (0, i, high + low);
        buffer.setSample (1, i, -high + low);
    }

    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), 4800);
        // Exact equality at both ends shows that the clip limit is reached and never exceeded.
        EXPECT_EQ (range.getStart(), -2.0f) << channel;
        EXPECT_EQ (range.getEnd(), 2.0f) << channel;
    }
}

TEST (Processor, NonFiniteInputIsTakenAsSilenceAndLeavesNoTrace)
{
    // Two settled processors get the same noise; one of them also gets bad samples.
    // Its output is the other's with each bad sample taken as 0: never non-finite, never
    // latched, and within milliseconds the clean signal's output again.
    constexpr int block = 480, numBlocks = 40, length = block * numBlocks;
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // Each entry gives a channel, a sample index and a bad value: a NaN at 965 inside block 2,
    // +inf at 4800 where block 10 starts, and −inf at 10079, the last sample of block 20.
    const std::vector<std::tuple<int, int, float>> badSamples { { 0, 2 * block + 5, nan }, { 1, 10 * block, inf }, { 0, 20 * block + 479, -inf } };

    // The three instances are settled the same way, so with equal input they must give equal
    // output.
    tolvane::test::RunningProcessor glitched, clean, reference;
    for (auto* running : { &glitched, &clean, &reference })
        running->settle();

    juce::Random random (3);
    juce::AudioBuffer<float> input (2, length);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
            input.setSample (channel, i, random.nextFloat() - 0.5f);

    auto glitchedAudio = input, cleanAudio = input, referenceAudio = input;
    for (const auto& [channel, index, value] : badSamples)
    {
        glitchedAudio.setSample (channel, index, value);
        // The reference gets zeros exactly where the glitched copy gets bad samples, which states
        // the rule being tested: a bad sample counts as silence.
        referenceAudio.setSample (channel, index, 0.0f);
    }

    processInBlocks (glitched.processor, glitchedAudio, block);
    processInBlocks (clean.processor, cleanAudio, block);
    processInBlocks (reference.processor, referenceAudio, block);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Exact equality with the reference shows that no NaN or inf leaked through and no state
        // was left changed.
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (glitchedAudio.getSample (channel, i), referenceAudio.getSample (channel, i)) << channel << " " << i;

        // 20 ms after the last bad sample the output is the clean signal's.
        const auto settled = 20 * block + 479 + 960;
        // From 960 samples after index 10079, that is from sample 11039 on, the glitched output
        // must track the output of the untouched noise.
        for (int i = settled; i < length; ++i)
            ASSERT_NEAR (glitchedAudio.getSample (channel, i), cleanAudio.getSample (channel, i), 1.0e-4f) << channel << " " << i;
    }
}

TEST (Processor, BlocksThatDoNotFitThePreparationAreSafe)
{
    // Hosts send blocks with fewer channels than the layout has (a bus switched off,
    // a sidechain-less call) and blocks before any preparation. Neither may reach past the
    // buffer or put out anything but finite samples within the clip; the processor plays
    // on normally afterwards.
    struct Case
    {
        const char* name;
        juce::AudioChannelSet layout;
        int blockChannels;
        bool prepared;
    };

    using Set = juce::AudioChannelSet;
    // The cases cover 2, 1 and 0 channels against a 5.1 layout, a mono block against stereo, and
    // processing with no prepareToPlay at all.
    const Case cases[] = { { "5.1 prepared, stereo block", Set::create5point1(), 2, true },
                           { "5.1 prepared, mono block", Set::create5point1(), 1, true },
                           { "5.1 prepared, no channels", Set::create5point1(), 0, true },
                           { "stereo prepared, mono block", Set::stereo(), 1, true },
                           { "stereo never prepared", Set::stereo(), 2, false },
                           { "5.1 never prepared, stereo block", Set::create5point1(), 2, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AudioPluginAudioProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (tolvane::test::busesLayout (c.layout)));

        if (c.prepared)
            processor.prepareToPlay (48000.0, 512);

        juce::Random random (11);
        // A block may have fewer channels than the layout, including none, so the loops below
        // follow blockChannels rather than the layout.
        juce::AudioBuffer<float> block (c.blockChannels, 512);
        juce::MidiBuffer midi;

        for (int round = 0; round < 20; ++round)
        {
            for (int channel = 0; channel < c.blockChannels; ++channel)
                for (int i = 0; i < 512; ++i)
                    block.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (block, midi);

            for (int channel = 0; channel < c.blockChannels; ++channel)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i)) && std::abs (block.getSample (channel, i)) <= 2.0f)
                        << "round " << round << " channel " << channel << " sample " << i;
        }

        // Prepared now and fed full blocks: the sound of a fresh processor.
        processor.prepareToPlay (48000.0, 512);
        // A brand-new instance with the same layout sets the baseline: after the mismatched
        // blocks, the processor must sound exactly like it.
        AudioPluginAudioProcessor fresh;
        ASSERT_TRUE (fresh.setBusesLayout (tolvane::test::busesLayout (c.layout)));
        fresh.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> full (c.layout.size(), 512), expected (c.layout.size(), 512);

        for (int round = 0; round < 4; ++round)
        {
            for (int channel = 0; channel < c.layout.size(); ++channel)
                for (int i = 0; i < 512; ++i)
                    full.setSample (channel, i, random.nextFloat() - 0.5f);

            // Both instances get identical input, because the copy is taken before either of them
            // processes.
            expected.makeCopyOf (full);
            processor.processBlock (full, midi);
            fresh.processBlock (expected, midi);

            for (int channel = 0; channel < c.layout.size(); ++channel)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (full.getSample (channel, i), expected.getSample (channel, i)) << "round " << round << " channel " << channel;
        }
    }

    // Runs any messages still queued, so that none are left for a later test.
    tolvane::test::deliverPendingMessages();
}

TEST (Processor, EditorStartsAt810By460AndStaysWithinItsLimits)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    EXPECT_EQ (editor->getWidth(), 810);
    EXPECT_EQ (editor->getHeight(), 460);
    EXPECT_TRUE (editor->isResizable());
    ASSERT_NE (editor->getConstrainer(), nullptr);

    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };

    // 500×300 is raised to 660×380, 2000×2000 is lowered to 900×720, and 700×400 falls between the
    // limits and is kept.
    const Case cases[] = { { 500, 300, 660, 380 }, { 2000, 2000, 900, 720 }, { 700, 400, 700, 400 } };

    for (const auto& c : cases)
    {
        editor->setBoundsConstrained ({ 0, 0, c.width, c.height });
        EXPECT_EQ (editor->getWidth(), c.expectedWidth);
        EXPECT_EQ (editor->getHeight(), c.expectedHeight);
    }

    auto* typed = dynamic_cast<brellis::AudioPluginAudioProcessorEditor*> (editor.get());
    ASSERT_NE (typed, nullptr);
    // The root view host must fill the whole editor.
    EXPECT_EQ (typed->getRootViewHost().getBounds(), typed->getLocalBounds());
    EXPECT_TRUE (typed->getRootViewHost().isVisible());
}

// The destruction broadcast must fire before the hosted view takes its children down, so that a
// listener can still reach them.
TEST (Processor, EditorAnnouncesItsDestructionWhileTheHostedViewStillExists)
{
    AudioPluginAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* typed = dynamic_cast<brellis::AudioPluginAudioProcessorEditor*> (editor.get());
    ASSERT_NE (typed, nullptr);

    // The child outlives the editor because the editor is reset explicitly below, before the child
    // goes out of scope.
    juce::Component child;
    typed->getRootViewHost().addAndMakeVisible (child);

    struct Listener : brellis::DestructionListener
    {
        juce::Component* child = nullptr;
        bool called = false;
        bool childStillHosted = false;

        // The callback records whether the child still has a parent at the moment destruction is
        // announced.
        void callback() override
        {
            called = true;
            childStillHosted = child->getParentComponent() != nullptr;
        }
    } listener;

    listener.child = &child;
    typed->getDestructionBroadcaster().addDestructionListener (&listener);
    // Destroying the editor here sends the announcement while the child is still alive.
    editor.reset();

    EXPECT_TRUE (listener.called);
    EXPECT_TRUE (listener.childStillHosted);
}

} // namespace
