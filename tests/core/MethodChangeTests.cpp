// Changing "Method" while playing: a renewal behind the fade that tells the host the new
// latency, with no click on the way.

#include "support/RunningProcessor.h"

#include <cmath>

namespace
{

using namespace tolvane::test;

/** Plays a steady 60 Hz tone, the same on both channels, through a running processor and
    keeps the largest step between two consecutive output samples. */
struct TonePlayer
{
    explicit TonePlayer (RunningProcessor& runningIn) : running (runningIn) {}

    void playBlock()
    {
        juce::AudioBuffer<float> block (2, RunningProcessor::blockSize);

        for (int i = 0; i < RunningProcessor::blockSize; ++i, ++position)
        {
            const auto sample = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 60.0
                                                                     * static_cast<double> (position) / RunningProcessor::sampleRate));
            block.setSample (0, i, sample);
            block.setSample (1, i, sample);
        }

        juce::MidiBuffer midi;
        running.processor.processBlock (block, midi);

        for (int i = 0; i < RunningProcessor::blockSize; ++i)
        {
            largestStep = juce::jmax (largestStep, std::abs (block.getSample (0, i) - previous));
            previous = block.getSample (0, i);
        }

        lastBlock = block;
        pumpMessages (1);
    }

    void playUntilSettled()
    {
        do
            playBlock();
        while (! running.processor.isSignalPathSettled());
    }

    RunningProcessor& running;
    int64_t position = 0;
    float previous = 0.0f;
    float largestStep = 0.0f;
    juce::AudioBuffer<float> lastBlock;
};

TEST (MethodChange, RenewsBehindTheFadeTellsTheHostTheLatencyAndDoesNotClick)
{
    RunningProcessor running (juce::AudioChannelSet::stereo());
    running.settle();
    EXPECT_EQ (running.processor.getLatencySamples(), 0);

    TonePlayer player (running);

    for (int b = 0; b < 20; ++b)
        player.playBlock();

    // The steepest a 60 Hz tone of amplitude 0.5 gets, with a little room.
    const auto steadyStep = player.largestStep;
    ASSERT_GT (steadyStep, 0.0f);

    auto* method = running.processor.getParameterState().getParameter ("Method");
    const auto renewals = running.renewals();

    for (const auto& [choice, latency] : { std::pair { 1.0f, 3840 }, { 0.0f, 0 }, { 1.0f, 3840 } })
    {
        method->setValueNotifyingHost (method->convertTo0to1 (choice));
        player.playUntilSettled();
        EXPECT_EQ (running.processor.getLatencySamples(), latency) << choice;

        for (int b = 0; b < 20; ++b)
            player.playBlock();
    }

    EXPECT_EQ (running.renewals(), renewals + 3);
    EXPECT_LT (player.largestStep, steadyStep * 1.1f);

    // Settled on the linear-phase method, a mono tone comes out as it went in, delayed by
    // the latency: the last block is the tone of 3840 samples before.
    const auto end = player.position;

    for (int i = 0; i < RunningProcessor::blockSize; ++i)
    {
        const auto t = end - RunningProcessor::blockSize + i - 3840;
        const auto expected = 0.5 * std::sin (juce::MathConstants<double>::twoPi * 60.0 * static_cast<double> (t) / RunningProcessor::sampleRate);
        ASSERT_NEAR (player.lastBlock.getSample (0, i), expected, 1.0e-4) << i;
    }
}

TEST (MethodChange, SpareChoicesProcessBySummingAndNeedNoRenewal)
{
    RunningProcessor running (juce::AudioChannelSet::stereo());
    running.settle();

    auto* method = running.processor.getParameterState().getParameter ("Method");
    const auto renewals = running.renewals();

    method->setValueNotifyingHost (method->convertTo0to1 (7.0f));
    TonePlayer player (running);

    for (int b = 0; b < 20; ++b)
        player.playBlock();

    EXPECT_TRUE (running.processor.isSignalPathSettled());
    EXPECT_EQ (running.renewals(), renewals);
    EXPECT_EQ (running.processor.getLatencySamples(), 0);
}

} // namespace
