// The linear-phase method: its filter, the split that adds up to the delayed input, the
// blend towards the mean, and the filter's hand-over when the crossover moves.

#include "DspTestSupport.h"
#include "dsp/LinearPhaseDesign.h"
#include "dsp/LinearPhaseMainProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <complex>
#include <thread>

namespace
{

using namespace tolvane::test;
using brellis::LinearPhaseDesign;
using brellis::LinearPhaseMainProcessor;

// Used both for running blocks and, by default, for preparing the fixture.
constexpr int blockSize = 512;

/** A parent whose "Method" is "Linear Phase", and a linear-phase processor built for it. */
struct LinearPhaseFixture
{
    // Sets Method to choice index 1 before the factory runs, and the cast then takes ownership of
    // the result as a linear-phase processor. The prepared size can differ from the size of the
    // blocks that are later run.
    explicit LinearPhaseFixture (const brellis::ChannelInfoList& list, int prepared = blockSize)
    {
        parent.set ("Method", 1.0f);
        const auto layout = layoutOf (juce::AudioChannelSet::discreteChannels (static_cast<int> (list.size())));
        auto created = brellis::MainProcessorFactory().create (&parent, layout, list);
        processor.reset (dynamic_cast<LinearPhaseMainProcessor*> (created.release()));
        processor->setRateAndBufferSizeDetails (testSampleRate, prepared);
        processor->prepareToPlay (testSampleRate, prepared);
    }

    int latency() const { return processor->getLatencySamples(); }

    ParameterParent parent;
    std::unique_ptr<LinearPhaseMainProcessor> processor;
};

juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // The fixed seed gives the same noise on every call, so results repeat from run to run.
    juce::Random random (7);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

// Evaluates the filter's frequency response at one frequency as the sum of h[n] e^(-j2π f n / fs)
// and returns its magnitude. The linear-phase delay only changes the phase, so the magnitude can
// be compared with the target directly.
double designedMagnitude (const std::vector<float>& taps, double frequency, double sampleRate)
{
    std::complex<double> sum;

    for (size_t n = 0; n < taps.size(); ++n)
        sum += static_cast<double> (taps[n]) * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * static_cast<double> (n) / sampleRate);

    return std::abs (sum);
}

TEST (LinearPhaseDesign, LatencyIsEightyMillisecondsWhateverTheCrossover)
{
    // The latency is 80 ms in samples: 0.08 × 44100 = 3528, 0.08 × 48000 = 3840 and 0.08 × 96000 =
    // 7680. The partition size doubles at 96 kHz.
    const struct { double rate; int latency; int partition; } cases[] = { { 44100.0, 3528, 256 }, { 48000.0, 3840, 256 },
                                                                          { 96000.0, 7680, 512 } };

    for (const auto& c : cases)
    {
        const auto geometry = LinearPhaseDesign::geometryFor (c.rate);
        EXPECT_EQ (geometry.latency, c.latency) << c.rate;
        EXPECT_EQ (geometry.partitionSize, c.partition) << c.rate;
        // The centre of the filter plus one partition must equal the latency at every rate.
        EXPECT_EQ (geometry.centre + geometry.partitionSize, geometry.latency) << c.rate;
    }
}

TEST (LinearPhaseDesign, FollowsTheLinkwitzRileyLowPassFromThreeOctavesBelowToOneAbove)
{
    // Within 0.5 dB at every third of an octave from fc / 8 to 2 fc, for crossovers from
    // 20 Hz to the top of the range, at the common rates.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto geometry = LinearPhaseDesign::geometryFor (rate);

        for (const auto crossover : { 20.0, 33.0, 100.0, 440.0, 1000.0 })
        {
            const auto taps = LinearPhaseDesign::impulseResponse (crossover, rate, geometry);

            // Thirds of an octave from -9 (fc / 8) to +3 (2 fc), which gives 13 frequencies per
            // crossover.
            for (int third = -9; third <= 3; ++third)
            {
                const auto frequency = crossover * std::pow (2.0, third / 3.0);
                const auto measured = decibels (designedMagnitude (taps, frequency, rate));
                const auto expected = decibels (LinearPhaseDesign::targetMagnitude (frequency, crossover));
                EXPECT_NEAR (measured, expected, 0.5) << rate << " Hz rate, crossover " << crossover << ", at " << frequency;
            }
        }
    }
}

TEST (LinearPhaseDesign, BelowTwentyHertzThePassBandStaysFlat)
{
    const auto rate = 48000.0;
    const auto geometry = LinearPhaseDesign::geometryFor (rate);
    // A 10 Hz crossover is below the 20 Hz low end of the previous test. It is checked from a
    // twentieth to a quarter of the crossover frequency.
    const auto taps = LinearPhaseDesign::impulseResponse (10.0, rate, geometry);

    for (const auto frequency : { 0.5, 1.0, 1.25, 2.5 })
        EXPECT_NEAR (decibels (designedMagnitude (taps, frequency, rate)),
                     decibels (LinearPhaseDesign::targetMagnitude (frequency, 10.0)), 0.5) << frequency;
}

TEST (LinearPhaseProcessor, ReportsItsLatencyAndLowBandFollowsTheCurve)
{
    // Solo at intensity 0: the output is each channel's low band.
    for (const auto crossover : { 20.0f, 100.0f, 1000.0f })
    {
        LinearPhaseFixture fixture (channelList (2));
        fixture.parent.set ("Frequency", crossover);
        fixture.parent.set ("Intensity", 0.0f);
        fixture.parent.set ("Low Band Solo", 1.0f);
        // Prepared a second time after the parameters are set; the reported latency must still be
        // 3840 samples at 48 kHz.
        fixture.processor->prepareToPlay (testSampleRate, blockSize);
        EXPECT_EQ (fixture.latency(), 3840);

        for (const auto ratio : { 0.25, 1.0, 2.0 })
        {
            // Rounded to whole hertz because amplitudeAt needs a whole number of periods in its
            // one-second window; for example, 100 × 0.25 gives 25 Hz.
            const auto frequency = std::round (crossover * ratio);
            // Two seconds long: the 3840-sample latency falls in the first second, and only the
            // last second is measured.
            const auto length = static_cast<int> (testSampleRate) * 2;
            juce::AudioBuffer<float> audio (2, length);
            const auto wave = sine (frequency, length, 0.5f);

            for (int channel = 0; channel < 2; ++channel)
                audio.copyFrom (channel, 0, wave.data(), length);

            processInBlocks (*fixture.processor, audio, blockSize);
            // The latency shifts a steady tone in time but does not change the amplitude measured
            // over the last second.
            const auto gain = amplitudeAt (audio.getReadPointer (0), length, frequency) / 0.5;
            EXPECT_NEAR (decibels (gain), decibels (LinearPhaseDesign::targetMagnitude (frequency, crossover)), 0.5)
                << "crossover " << crossover << ", at " << frequency;
        }
    }
}

TEST (LinearPhaseProcessor, AtIntensityZeroEveryChannelIsTheInputDelayedByTheLatency)
{
    struct Case
    {
        const char* name;
        int numChannels;
        std::initializer_list<int> lfe;
    };

    // The last case has three channels, with 0 and 2 as LFE, which leaves a single processed
    // channel.
    const Case cases[] = { { "mono", 1, {} }, { "stereo", 2, {} }, { "5.1", 6, { 3 } }, { "7.1.4", 12, { 3 } },
                           { "one processed channel", 3, { 0, 2 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinearPhaseFixture fixture (channelList (c.numChannels, c.lfe));
        fixture.parent.set ("Intensity", 0.0f);
        fixture.parent.set ("Frequency", 150.0f);

        // Three latencies of noise, so the output holds two latencies of delayed input to compare
        // against.
        const auto length = 3 * fixture.latency();
        const auto input = noise (c.numChannels, length);
        auto audio = input;

        // Blocks of uneven length, shorter and longer than the partition.
        juce::MidiBuffer midi;

        for (int start = 0, b = 0; start < length; ++b)
        {
            // Blocks alternate between 333 and 512 samples, so block boundaries fall at different
            // points within the partitions; the last block takes whatever remains.
            const auto size = juce::jmin (length - start, b % 2 == 0 ? 333 : 512);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), c.numChannels, start, size);
            fixture.processor->processBlock (block, midi);
            start += size;
        }

        const auto latency = fixture.latency();
        float worst = 0.0f;

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            // Before one latency has passed, no input has come through yet, so the output must be
            // silent.
            for (int i = 0; i < latency; ++i)
                worst = juce::jmax (worst, std::abs (audio.getSample (channel, i)));

            // After that, each sample must equal the input from one latency earlier, to within
            // float rounding.
            for (int i = latency; i < length; ++i)
                worst = juce::jmax (worst, std::abs (audio.getSample (channel, i) - input.getSample (channel, i - latency)));
        }

        EXPECT_LT (worst, 1.0e-6f);
    }
}

TEST (LinearPhaseProcessor, AtFullIntensityTheMeanIsKeptAndTheSideGoesOnlyBelowTheCrossover)
{
    constexpr float crossover = 100.0f;

    // The sum of the non-LFE channels is the delayed input's sum; the LFE is only delayed.
    {
        LinearPhaseFixture fixture (channelList (6, { 3 }));
        fixture.parent.set ("Frequency", crossover);
        const auto length = 3 * fixture.latency();
        const auto input = noise (6, length);
        auto audio = input;
        processInBlocks (*fixture.processor, audio, blockSize);

        const auto latency = fixture.latency();
        float worstSum = 0.0f, worstLfe = 0.0f;

        for (int i = latency; i < length; ++i)
        {
            float in = 0.0f, out = 0.0f;

            // Channel 3 is the LFE channel, so it is left out of both sums.
            for (int channel : { 0, 1, 2, 4, 5 })
            {
                in += input.getSample (channel, i - latency);
                out += audio.getSample (channel, i);
            }

            worstSum = juce::jmax (worstSum, std::abs (out - in));
            worstLfe = juce::jmax (worstLfe, std::abs (audio.getSample (3, i) - input.getSample (3, i - latency)));
        }

        // The sum over the processed channels must be kept to within rounding, and the LFE channel
        // must match the delayed input exactly.
        EXPECT_LT (worstSum, 1.0e-5f);
        EXPECT_EQ (worstLfe, 0.0f);
    }

    // A pure side signal (left = -right): removed below fc / 4, untouched above 4 fc.
    const struct { double frequency; double minDrop; double maxDrop; } cases[] = { { 20.0, 40.0, 400.0 }, { 25.0, 40.0, 400.0 },
                                                                                     { 400.0, -0.1, 0.1 }, { 2000.0, -0.1, 0.1 } };

    // With the crossover at 100 Hz, 20 and 25 Hz are at or below fc / 4 and must drop by at least
    // 40 dB. 400 Hz and 2 kHz are at or above 4 fc and must stay within 0.1 dB.
    for (const auto& c : cases)
    {
        LinearPhaseFixture fixture (channelList (2));
        fixture.parent.set ("Frequency", crossover);
        const auto length = static_cast<int> (testSampleRate) * 2;
        const auto wave = sine (c.frequency, length, 0.5f);
        juce::AudioBuffer<float> audio (2, length);

        for (int i = 0; i < length; ++i)
        {
            audio.setSample (0, i, wave[static_cast<size_t> (i)]);
            audio.setSample (1, i, -wave[static_cast<size_t> (i)]);
        }

        processInBlocks (*fixture.processor, audio, blockSize);

        std::vector<float> side (static_cast<size_t> (length));

        // Half the difference recovers the side signal: with left = s and right = -s, (s - (-s)) /
        // 2 = s, so an untouched side of 0.5 measures 0.5.
        for (int i = 0; i < length; ++i)
            side[static_cast<size_t> (i)] = 0.5f * (audio.getSample (0, i) - audio.getSample (1, i));

        // The drop is positive when the side is reduced.
        const auto drop = -decibels (amplitudeAt (side.data(), length, c.frequency) / 0.5);
        EXPECT_GE (drop, c.minDrop) << c.frequency;
        EXPECT_LE (drop, c.maxDrop) << c.frequency;
    }
}

TEST (LinearPhaseProcessor, MovingTheCrossoverHandsOverToTheNewFilterWithoutAJump)
{
    LinearPhaseFixture fixture (channelList (2));
    fixture.parent.set ("Frequency", 100.0f);
    fixture.parent.set ("Low Band Solo", 1.0f);
    fixture.processor->prepareToPlay (testSampleRate, blockSize);

    // A 60 Hz tone: its low band grows from -0.5 dB to almost full level as the crossover
    // goes from 100 Hz to 1 kHz; the hand-over fades between the two over a partition.
    constexpr double frequency = 60.0;
    // 1 << 23 samples, about 175 s at 48 kHz, limits how long the test waits for the designer. run
    // stops before reading past that point.
    const auto wave = sine (frequency, 1 << 23, 0.5f);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    float previous = 0.0f, largestStep = 0.0f;
    bool moved = false;

    auto run = [&]
    {
        // A fatal assertion inside a lambda only returns from the lambda; the failure is recorded
        // and the outer loops carry on.
        ASSERT_LT (position + blockSize, wave.size()) << "the new filter never came";

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, wave.data() + position, blockSize);

        position += blockSize;
        fixture.processor->processBlock (block, midi);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = block.getSample (0, i);

            // Steps are only recorded after two latencies of audio, so the start from silence is
            // not counted.
            if (position > static_cast<size_t> (2 * fixture.latency()))
                largestStep = juce::jmax (largestStep, std::abs (sample - previous));

            previous = sample;
        }
    };

    // 40 blocks (20480 samples) at the 100 Hz crossover measure the steady largest step before the
    // crossover moves.
    for (int b = 0; b < 40; ++b)
        run();

    const auto steadyStep = largestStep;

    for (const auto crossover : { 200.0f, 400.0f, 1000.0f })
    {
        fixture.parent.set ("Frequency", crossover);
        // Reads the stored value back, so the loop waits for the value the parameter holds after
        // its round trip through the normalised form.
        const auto set = fixture.parent.state.getRawParameterValue ("Frequency")->load();

        // The designer runs on its own thread: play on until its filter is taken.
        while (fixture.processor->getFilterBank().currentCrossover() != set)
        {
            run();
            // The sleep gives the designer thread time to finish between blocks.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        moved = true;
    }

    for (int b = 0; b < 20; ++b)
        run();

    // A switch from one filter to the next at once would jump by up to the difference of
    // the two low bands (0.06 here); faded, no step exceeds the steepest of the full tone.
    const auto steepest = static_cast<float> (juce::MathConstants<double>::twoPi * frequency / testSampleRate * 0.5);
    EXPECT_TRUE (moved);
    // For a sine of amplitude A, the largest change between samples is about 2π f / fs × A, here
    // 2π × 60 / 48000 × 0.5 ≈ 0.0039. The steady tone must reach at least half of that, and no
    // step during the moves may exceed it by more than 2%.
    EXPECT_GT (steadyStep, 0.5f * steepest);
    EXPECT_LT (largestStep, steepest * 1.02f);
}

} // namespace
