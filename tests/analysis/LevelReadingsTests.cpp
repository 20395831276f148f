/*
 * Checks the level readings behind the meters: the peak and RMS of a buffer, the return-motion and
 * hold animators fed by hand through publishers, and LevelMeterKernel over a fake audio source. A
 * FakeClock replaces the current time so that falls and hold times can be checked at exact
 * moments. The kernel updates its maximum peak during a publish, but its animators receive
 * readings only on a later message loop turn. The kernel tests therefore pump or deliver messages
 * after each publish. Levels are in decibels, with negative infinity for silence.
 */
#include "analysis/HoldAnimator.h"
#include "analysis/LevelMeterKernel.h"
#include "analysis/ReturnMotionAnimator.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using brellis::AnimationSourceBufferProvider;
using brellis::HoldAnimator;
using brellis::LevelMeterKernel;
using brellis::Publisher;
using brellis::ReturnMotionAnimator;

// Silence in decibels, where every animator starts and where a reset returns it.
constexpr float negInf = -std::numeric_limits<float>::infinity();

struct FakeClock
{
    double now = 100.0;
    // The provider reads now at each call, so moving now moves every animator built on it.
    brellis::CurrentTimeProvider provider() { return [this] { return now; }; }
};

// A sine with a period of 64 samples, so 1024 samples are exactly 16 periods. The peak is the
// amplitude, reached at sample 16, and the RMS is amplitude / √2.
juce::AudioBuffer<float> sine (int channels, int samples, float amplitude)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * i / 64.0)));
    return b;
}

TEST (LevelsOfABuffer, PeakAndRmsInDecibels)
{
    auto buffer = sine (2, 1024, 1.0f);
    buffer.clear (1, 0, 1024);

    const auto peaks = LevelMeterKernel::getPeaksDecibels (buffer);
    const auto rms = LevelMeterKernel::getRMSDecibels (buffer);

    ASSERT_EQ (peaks.size(), 2u);
    EXPECT_NEAR (peaks[0], 0.0f, 1.0e-4f);
    // 20 log10 (1/√2) = −3.0103 dB.
    EXPECT_NEAR (rms[0], -3.0103f, 1.0e-3f);
    // The cleared channel has no level at all, so both readings are −∞.
    EXPECT_EQ (peaks[1], negInf);
    EXPECT_EQ (rms[1], negInf);
}

struct AnimatorFixture : ::testing::Test
{
    FakeClock clock;
    Publisher<std::vector<float>> raw;
    Publisher<int> lengths;
    // The animators read raw values from raw and new channel counts from lengths, and they start
    // with one value.
    AnimationSourceBufferProvider source { raw, lengths, 1 };
};

TEST_F (AnimatorFixture, ReturnMotionRisesAtOnceAndFallsAtItsSpeed)
{
    // 80 is the fall speed in dB per second, so from 0 dB the value after 0.25 s is 0 − 80 × 0.25
    // = −20.
    ReturnMotionAnimator animator (source, negInf, 80.0f, clock.provider());
    EXPECT_EQ (animator.current(), (std::vector<float> { negInf }));

    raw.send ({ 0.0f });
    EXPECT_EQ (animator.current()[0], 0.0f);

    // With silence as the raw input, nothing stops the fall, so it goes on at a steady rate.
    raw.send ({ negInf }); // silence
    const std::vector<std::pair<double, float>> expected { { 0.25, -20.0f }, { 0.5, -40.0f }, { 0.75, -60.0f } };
    for (const auto& [dt, level] : expected)
    {
        clock.now = 100.0 + dt;
        EXPECT_NEAR (animator.current()[0], level, 1.0e-3f) << "after " << dt << " s";
    }

    // Falls to a new raw value and stays there; a higher value shows at once.
    raw.send ({ -70.0f });
    // A full second more would fall 80 dB, past −70, so the value stops at the raw level instead.
    clock.now += 1.0;
    EXPECT_EQ (animator.current()[0], -70.0f);
    raw.send ({ -6.0f });
    EXPECT_EQ (animator.current()[0], -6.0f);
}

TEST_F (AnimatorFixture, ReturnMotionResetsOnANewLength)
{
    ReturnMotionAnimator animator (source, negInf, 80.0f, clock.provider());
    std::vector<std::vector<float>> published;
    auto s = animator.updatePublisher().subscribe ([&] (const auto& v) { published.push_back (v); });

    raw.send ({ 0.0f });
    // A longer vector replaces the whole reading, so the earlier 0 dB in channel 0 is gone.
    raw.send ({ -10.0f, -20.0f }); // a stale first channel must not survive
    EXPECT_EQ (animator.current(), (std::vector<float> { -10.0f, -20.0f }));

    // A new length resets every channel to silence and publishes the reset.
    lengths.send (3);
    EXPECT_EQ (animator.current(), (std::vector<float> (3, negInf)));
    EXPECT_EQ (published.back(), (std::vector<float> (3, negInf)));
}

TEST_F (AnimatorFixture, HoldKeepsAPeakForItsHoldTimeAndEqualValuesRestartIt)
{
    // 0.8 is the hold time in seconds.
    HoldAnimator hold (source, negInf, 0.8, clock.provider());

    auto at = [&] (double t, float v)
    {
        clock.now = 100.0 + t;
        raw.send ({ v });
        return hold.current()[0];
    };

    EXPECT_EQ (at (0.0, 0.0f), 0.0f);
    EXPECT_EQ (at (0.5, -20.0f), 0.0f);
    EXPECT_EQ (at (0.8, -20.0f), 0.0f);   // exactly at the end: still held
    EXPECT_EQ (at (0.81, -20.0f), -20.0f); // expired: the new value replaces it

    EXPECT_EQ (at (1.0, -5.0f), -5.0f);
    // At 1.7 the hold from 1.0 would last until 1.8, but the equal value restarts it to end at 1.7
    // + 0.8 = 2.5. So 2.4 is still held and 2.6 is not.
    EXPECT_EQ (at (1.7, -5.0f), -5.0f); // equal value restarts the hold
    EXPECT_EQ (at (2.4, -30.0f), -5.0f); // 0.7 s after the restart: still held
    EXPECT_EQ (at (2.6, -30.0f), -30.0f);

    lengths.send (2);
    // A new length clears the held values too.
    EXPECT_EQ (hold.current(), (std::vector<float> (2, negInf)));
}

/** An audio source the kernel can be built over, fed by hand. */
struct FakeBufferProvider : brellis::AudioBufferProvider
{
    // Reports two channels at 48000 Hz until a test changes channels and sends on channelCounts.
    std::optional<int> numChannels() const override { return channels; }
    Publisher<int>* numChannelsPublisher() override { return &channelCounts; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    Publisher<juce::AudioBuffer<float>>& audioBufferPublisher() override { return buffers; }
    const juce::AudioBuffer<float>& currentAudioBuffer() const override { return current; }
    bool isActive() const override { return true; }

    void publish (const juce::AudioBuffer<float>& b)
    {
        // Copies into current before the send, so currentAudioBuffer already holds the buffer when
        // subscribers hear of it.
        current.makeCopyOf (b);
        buffers.send (current);
    }

    int channels = 2;
    Publisher<int> channelCounts;
    Publisher<juce::AudioBuffer<float>> buffers;
    juce::AudioBuffer<float> current;
};

struct KernelFixture : ::testing::Test
{
    // Publishes a buffer at the given time and lets the animators receive it.
    void publishAt (double t, const juce::AudioBuffer<float>& b)
    {
        clock.now = 100.0 + t;
        provider.publish (b);
        // Five message loop turns deliver the readings the kernel posts for its animators.
        tolvane::test::pumpMessages (5);
    }

    // Reads channel 0's held peak at the given time without publishing anything.
    float heldAt (double t)
    {
        clock.now = 100.0 + t;
        return kernel.peakHoldsDB()[0];
    }

    FakeClock clock;
    FakeBufferProvider provider;
    LevelMeterKernel kernel { provider, clock.provider() };
};

TEST_F (KernelFixture, ReadingsReachTheAnimatorsOnALaterMessageLoopTurn)
{
    // A new kernel starts silent on each channel the source reports.
    EXPECT_EQ (kernel.peaksDB(), (std::vector<float> (2, negInf)));
    EXPECT_EQ (kernel.numChannels(), 2);

    provider.publish (sine (2, 1024, 1.0f));
    // Right after the publish the animators have heard nothing yet, and only the maximum has been
    // updated.
    EXPECT_EQ (kernel.peaksDB()[0], negInf);
    EXPECT_NEAR (kernel.maxPeakDBAfterReset(), 0.0f, 1.0e-4f); // at once

    tolvane::test::pumpMessages (5);
    EXPECT_NEAR (kernel.peaksDB()[0], 0.0f, 1.0e-4f);
    EXPECT_NEAR (kernel.rmsDB()[1], -3.0103f, 1.0e-3f);
    EXPECT_NEAR (kernel.peakHoldsDB()[1], 0.0f, 1.0e-4f);
}

TEST_F (KernelFixture, HeldPeakStaysThenFallsAtEightyDecibelsPerSecond)
{
    publishAt (0.0, sine (2, 1024, 1.0f));
    // 20 log10 0.1 = −20 dB.
    const auto quiet = sine (2, 1024, 0.1f); // -20 dB

    for (double t = 0.05; t <= 0.8; t += 0.05)
        publishAt (t, quiet);
    // The 0 dB peak was published at 0 with a 0.8 s hold, so it is still held.
    EXPECT_NEAR (heldAt (0.8), 0.0f, 1.0e-4f);

    publishAt (0.85, quiet); // the first buffer after the hold time
    EXPECT_NEAR (heldAt (0.85), 0.0f, 1.0e-3f);
    // The peak falls from 0 dB at 80 dB/s starting at 0.85. At 0.975 it is 0.125 × 80 = 10 dB
    // down, and at 1.1 it reaches the quiet buffers' −20 dB and stops there.
    EXPECT_NEAR (heldAt (0.975), -10.0f, 1.0e-2f);
    EXPECT_NEAR (heldAt (1.1), -20.0f, 1.0e-2f);
    EXPECT_NEAR (heldAt (2.0), -20.0f, 1.0e-2f); // where it stays

    EXPECT_NEAR (kernel.peaksDB()[0], -20.0f, 1.0e-2f);
}

TEST_F (KernelFixture, AChannelCountChangeResetsEveryReadingButNotTheMaximum)
{
    publishAt (0.0, sine (2, 1024, 1.0f));

    provider.channels = 6;
    // The kernel learns of six channels only through this send, and it resets on hearing it.
    provider.channelCounts.send (6);

    const std::vector<float> silent6 (6, negInf);
    EXPECT_EQ (kernel.peaksDB(), silent6);
    EXPECT_EQ (kernel.rmsDB(), silent6);
    EXPECT_EQ (kernel.peakHoldsDB(), silent6);
    // The maximum since the last reset survives the count change.
    EXPECT_NEAR (kernel.maxPeakDBAfterReset(), 0.0f, 1.0e-4f);
}

TEST_F (KernelFixture, ResetPeaksStartsTheMaximumAfreshAndNaNNeverRaisesIt)
{
    std::vector<float> announced;
    // Records each value the kernel announces for its maximum.
    auto s = kernel.maxPeakDBPublisher().subscribe ([&] (float v) { announced.push_back (v); });

    publishAt (0.0, sine (2, 1024, 1.0f));
    // −20 dB is below the 0 dB maximum, so nothing is announced.
    publishAt (0.1, sine (2, 1024, 0.1f));
    EXPECT_NEAR (kernel.maxPeakDBAfterReset(), 0.0f, 1.0e-4f);

    // resetPeaks sets the maximum to −∞ and announces it.
    kernel.resetPeaks();
    EXPECT_EQ (kernel.maxPeakDBAfterReset(), negInf);

    publishAt (0.2, sine (2, 1024, 0.1f));
    EXPECT_NEAR (kernel.maxPeakDBAfterReset(), -20.0f, 1.0e-3f);

    // A silent buffer with a NaN on each channel must leave the maximum at −20 dB.
    auto nan = sine (2, 1024, 0.0f);
    nan.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    nan.setSample (1, 3, std::numeric_limits<float>::quiet_NaN());
    publishAt (0.3, nan);
    EXPECT_NEAR (kernel.maxPeakDBAfterReset(), -20.0f, 1.0e-3f);
    EXPECT_EQ (announced.size(), 3u); // 0 dB, the reset, -20 dB
}

TEST (LevelMeterKernel, ReadingsStillQueuedWhenTheKernelDiesAreDropped)
{
    // A reading is posted, then its kernel dies before the message loop runs. The post must
    // neither touch the dead kernel (the sanitizers fail the run if it does) nor land in a
    // kernel made since over the same source: that one starts silent and stays so.
    FakeBufferProvider provider;
    {
        // This kernel uses the default time provider, and it is destroyed while its reading is
        // still posted.
        LevelMeterKernel kernel (provider);
        provider.publish (sine (2, 1024, 1.0f));
    }

    FakeClock clock;
    LevelMeterKernel later (provider, clock.provider());
    // Runs everything posted so far, including the dead kernel's reading.
    tolvane::test::deliverPendingMessages();

    const std::vector<float> silent (2, negInf);
    EXPECT_EQ (later.peaksDB(), silent);
    EXPECT_EQ (later.peakHoldsDB(), silent);
    EXPECT_EQ (later.maxPeakDBAfterReset(), negInf);

    // And it hears what comes after it.
    provider.publish (sine (2, 1024, 0.5f));
    tolvane::test::deliverPendingMessages();
    // 20 log10 0.5 = −6.0206 dB.
    EXPECT_NEAR (later.peaksDB()[0], -6.0206f, 1.0e-3f);
}

} // namespace
