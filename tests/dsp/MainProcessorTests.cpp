// The main processor: the factory's wiring, the blend of the non-LFE low bands towards
// their mean, solo, LFE bypass and block handling.

#include "DspTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace tolvane::test;
using brellis::ChannelInfoList;

// The caller chooses the seed, so each case gets different but repeatable noise in [-amplitude,
// amplitude).
juce::AudioBuffer<float> noise (int numChannels, int numSamples, int seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);

    return audio;
}

/** What the processor should output, worked out in double from the bands of separate
    splitters: each low band becomes M + (1 - intensity / 100) (L - M). */
juce::AudioBuffer<float> expectedOutput (const juce::AudioBuffer<float>& input, const ChannelInfoList& list,
                                         float intensity, bool solo, float cutoff, int blockSize)
{
    const auto numSamples = input.getNumSamples();
    std::vector<juce::AudioBuffer<float>> bands;
    std::vector<int> channels;

    // Each non-LFE channel is split on its own: its signal goes into the left channel of a stereo
    // splitter with the right cleared. Afterwards, channel 0 is read as the low band and channel 1
    // as the high band.
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        if (list[static_cast<size_t> (channel)].isLFE)
            continue;

        juce::AudioBuffer<float> split (2, numSamples);
        split.copyFrom (0, 0, input, channel, 0, numSamples);
        split.clear (1, 0, numSamples);
        // Each channel gets a new splitter, so channels share no filter state. The splitter runs
        // in the same block size as the processor under test.
        processInBlocks (*makeSplitter (juce::AudioChannelSet::stereo(), cutoff, blockSize), split, blockSize);
        bands.push_back (split);
        channels.push_back (channel);
    }

    // Starting from a copy of the input leaves the LFE channels exactly as they arrived.
    auto output = input;
    const auto N = static_cast<int> (bands.size());
    // Intensity is in percent. At 100 the side gain is 0, so every low band becomes the mean; at 0
    // the gain is 1 and each low band is left as it is. At 37.5, each band keeps 0.625 of its
    // difference from the mean.
    const auto sideGain = 1.0 - intensity / 100.0;

    for (int i = 0; i < numSamples; ++i)
    {
        double mean = 0.0;

        for (auto& b : bands)
            mean += b.getSample (0, i);

        mean /= N;

        for (int k = 0; k < N; ++k)
        {
            // Example: low bands of 0.4 and 0.0 have a mean of 0.2. At intensity 50 they become
            // 0.2 + 0.5 × 0.2 = 0.3 and 0.2 - 0.5 × 0.2 = 0.1.
            const auto low = mean + sideGain * (bands[(size_t) k].getSample (0, i) - mean);
            // With solo on, the high band is dropped and only the blended low band remains.
            const auto high = solo ? 0.0 : bands[(size_t) k].getSample (1, i);
            output.setSample (channels[(size_t) k], i, static_cast<float> (low + high));
        }
    }

    return output;
}

TEST (MainProcessorFactory, FindsTheParametersMapsTheNonLfeChannelsAndTakesTheLayout)
{
    ParameterParent parent;
    const auto list = channelList (6, { 3 });
    auto created = brellis::MainProcessorFactory().create (&parent, layoutOf (juce::AudioChannelSet::create5point1()), list);
    auto& processor = dynamic_cast<brellis::MainProcessor&> (*created);

    EXPECT_EQ (processor.parameters.method, parent.state.getParameter ("Method"));
    EXPECT_EQ (processor.parameters.intensity, parent.state.getParameter ("Intensity"));
    EXPECT_EQ (processor.parameters.frequency, parent.state.getParameter ("Frequency"));
    EXPECT_EQ (processor.parameters.lowBandSolo, parent.state.getParameter ("Low Band Solo"));
    EXPECT_EQ (processor.channelInfoList, list);
    // Non-LFE channels are numbered in order with the LFE skipped, so channels 4 and 5 map to 3
    // and 4.
    EXPECT_EQ (processor.nonLfeChannelMap, (std::map<int, int> { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 4, 3 }, { 5, 4 } }));
    EXPECT_EQ (processor.numNonLfeChannels, 5);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 6);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 6);

    // Unequal input and output counts are refused; the default (disabled) buses stay.
    juce::AudioProcessor::BusesLayout unequal;
    unequal.inputBuses.add (juce::AudioChannelSet::stereo());
    unequal.outputBuses.add (juce::AudioChannelSet::create5point1());
    // Stereo input and 5.1 output have different channel counts, so the layout is not taken and
    // both totals stay at 0.
    auto refused = brellis::MainProcessorFactory().create (&parent, unequal, channelList (6));
    EXPECT_EQ (refused->getTotalNumInputChannels(), 0);
    EXPECT_EQ (refused->getTotalNumOutputChannels(), 0);
}

struct BlendCase
{
    const char* name;
    int numChannels;
    std::initializer_list<int> lfe;
    float intensity;
    bool solo;
};

TEST (MainProcessor, BlendsTheNonLfeLowBandsTowardsTheirMean)
{
    const BlendCase cases[] = {
        { "stereo 100", 2, {}, 100.0f, false },   { "stereo 50", 2, {}, 50.0f, false },
        { "stereo 0", 2, {}, 0.0f, false },       { "stereo 37.5 solo", 2, {}, 37.5f, true },
        { "stereo 100 solo", 2, {}, 100.0f, true }, { "5.1 100", 6, { 3 }, 100.0f, false },
        { "5.1 20 solo", 6, { 3 }, 20.0f, true }, { "7.1.4 75", 12, { 3 }, 75.0f, false },
        { "three of four, LFE first", 4, { 0 }, 100.0f, false },
    };

    // Eight blocks of 480 samples give 3840 samples per case.
    constexpr int block = 480;
    constexpr int length = 8 * block;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParameterParent parent;
        parent.set ("Intensity", c.intensity);
        parent.set ("Frequency", 180.0f);
        parent.set ("Low Band Solo", c.solo ? 1.0f : 0.0f);

        const auto list = channelList (c.numChannels, c.lfe);
        auto processor = makeMainProcessor (parent, list, block);
        // The channel count doubles as the noise seed.
        const auto input = noise (c.numChannels, length, c.numChannels);
        auto output = input;
        processInBlocks (*processor, output, block);

        const auto expected = expectedOutput (input, list, c.intensity, c.solo, 180.0f, block);

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            // LFE channels are compared for exact equality; all other channels are compared with
            // the double-precision reference within a tolerance.
            if (list[(size_t) channel].isLFE)
            {
                // Bit-identical: the LFE channel is never touched.
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << " " << i;

                continue;
            }

            // The 2e-6 tolerance allows for the reference blending in double while the processor
            // works in float.
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (output.getSample (channel, i), expected.getSample (channel, i), 2.0e-6f)
                    << "channel " << channel << " sample " << i;
        }
    }
}

/** Stereo as a listener hears it: a side signal (L = -R) at 20 Hz and at 5 kHz, with
    the crossover at 100 Hz. */
TEST (MainProcessor, RemovesTheSideBelowTheCrossoverByTheIntensityAndKeepsItAbove)
{
    struct Case
    {
        float intensity;
        double lowSideGainDB; // expected gain of the 20 Hz side signal
    };

    // At intensity 50 the side keeps half its level below the crossover, 20 log10 0.5 ≈ -6.02 dB.
    // The -100 entry only selects the stricter check against -50 dB.
    const Case cases[] = { { 100.0f, -100.0 }, { 50.0f, -6.02 }, { 0.0f, 0.0 } };
    constexpr int length = 2 * static_cast<int> (testSampleRate);
    const auto low = sine (20.0, length, 0.5f);
    const auto high = sine (5000.0, length, 0.25f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.intensity);
        ParameterParent parent;
        parent.set ("Intensity", c.intensity);
        parent.set ("Frequency", 100.0f);
        auto processor = makeMainProcessor (parent, channelList (2), 512);

        juce::AudioBuffer<float> audio (2, length);

        for (int i = 0; i < length; ++i)
        {
            // The 20 Hz part is five times below the 100 Hz crossover, and the 5 kHz part is fifty
            // times above it.
            const auto side = low[(size_t) i] + high[(size_t) i];
            audio.setSample (0, i, side);
            audio.setSample (1, i, -side);
        }

        processInBlocks (*processor, audio, 512);

        std::vector<float> difference (length);

        for (int i = 0; i < length; ++i)
            difference[(size_t) i] = audio.getSample (0, i) - audio.getSample (1, i);

        // L - R doubles the side: 2 × 0.5 = 1.0 for the 20 Hz part and 2 × 0.25 = 0.5 for the 5
        // kHz part, which explains the two divisors.
        const auto lowSide = decibels (amplitudeAt (difference.data(), length, 20.0) / 1.0);
        const auto highSide = decibels (amplitudeAt (difference.data(), length, 5000.0) / 0.5);

        if (c.lowSideGainDB < -60.0)
            EXPECT_LT (lowSide, -50.0);
        else
            EXPECT_NEAR (lowSide, c.lowSideGainDB, 0.05);

        EXPECT_NEAR (highSide, 0.0, 0.01);
    }
}

TEST (MainProcessor, AtIntensityZeroTheOutputIsFlatInMagnitudeFrom20HzTo20kHz)
{
    ParameterParent parent;
    parent.set ("Intensity", 0.0f);
    parent.set ("Frequency", 100.0f);
    constexpr int length = 2 * static_cast<int> (testSampleRate);

    for (auto frequency : { 20.0, 50.0, 80.0, 100.0, 125.0, 200.0, 1000.0, 5000.0, 10000.0, 20000.0 })
    {
        // Each frequency gets a new processor, so no filter state carries over from one tone to
        // the next.
        auto processor = makeMainProcessor (parent, channelList (2), 512);
        const auto input = sine (frequency, length, 0.5f);
        juce::AudioBuffer<float> audio (2, length);
        audio.copyFrom (0, 0, input.data(), length);
        // Right is the same sine scaled by -0.5, so the channels are unequal and opposite and
        // carry both mean and difference content; at intensity 0 each channel must keep its own
        // amplitude.
        audio.copyFrom (1, 0, input.data(), length, -0.5f);
        processInBlocks (*processor, audio, 512);

        // A 0.01 dB tolerance at every frequency, including the 100 Hz crossover, means the two
        // bands must sum back to the input's magnitude.
        EXPECT_NEAR (decibels (amplitudeAt (audio.getReadPointer (0), length, frequency) / 0.5), 0.0, 0.01) << frequency;
        EXPECT_NEAR (decibels (amplitudeAt (audio.getReadPointer (1), length, frequency) / 0.25), 0.0, 0.01) << frequency;
    }
}

TEST (MainProcessor, LeavesTheBlockUnchangedWithFewerThanTwoNonLfeChannels)
{
    struct Case
    {
        const char* name;
        int numChannels;
        std::initializer_list<int> lfe;
        bool prepare;
    };

    // The first three cases leave at most one non-LFE channel; the last has two but is never
    // prepared. In every case the block must come out unchanged.
    const Case cases[] = { { "one channel", 1, {}, true },
                           { "all but one LFE", 4, { 0, 1, 3 }, true },
                           { "all LFE", 2, { 0, 1 }, true },
                           { "stereo, not prepared", 2, {}, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ParameterParent parent;
        // Solo would remove the high band if any processing took place, so any change would show
        // in the output.
        parent.set ("Low Band Solo", 1.0f);
        const auto list = channelList (c.numChannels, c.lfe);
        auto created = brellis::MainProcessorFactory().create (
            &parent, layoutOf (juce::AudioChannelSet::discreteChannels (c.numChannels)), list);

        if (c.prepare)
            created->prepareToPlay (testSampleRate, 256);

        const auto input = noise (c.numChannels, 256, 11);
        auto output = input;
        juce::MidiBuffer midi;
        created->processBlock (output, midi);

        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << channel << " " << i;
    }
}

TEST (MainProcessor, BlockSizesDoNotChangeTheResult)
{
    // Shorter blocks continue the filter state exactly where the last one stopped; a
    // block longer than the prepared size (which hosts promise not to send) is
    // processed in sections of the prepared size with the same result.
    constexpr int prepared = 512;
    const auto input = noise (6, 8 * prepared, 5);

    auto render = [&] (std::vector<int> blockSizes)
    {
        ParameterParent parent;
        parent.set ("Intensity", 60.0f);
        parent.set ("Frequency", 150.0f);
        auto processor = makeMainProcessor (parent, channelList (6, { 3 }), prepared);
        auto audio = input;
        juce::MidiBuffer midi;
        int start = 0;

        // Cycles through the given sizes, so {100, 412, 1, 511} repeats four times to fill 4096
        // samples. The last block is trimmed to whatever remains.
        for (size_t b = 0; start < audio.getNumSamples(); ++b)
        {
            const auto length = juce::jmin (blockSizes[b % blockSizes.size()], audio.getNumSamples() - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 6, start, length);
            processor->processBlock (block, midi);
            start += length;
        }

        return audio;
    };

    // Blocks equal to the prepared size of 512 serve as the reference.
    const auto whole = render ({ prepared });

    // The second list gives three blocks of 1553, 1553 and 990 samples, each longer than the
    // prepared 512.
    for (const auto& sizes : { std::vector<int> { 100, 412, 1, 511 }, std::vector<int> { 3 * prepared + 17 } })
    {
        const auto split = render (sizes);

        for (int channel = 0; channel < 6; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (split.getSample (channel, i), whole.getSample (channel, i))
                    << sizes.front() << " channel " << channel << " sample " << i;
    }
}

TEST (MainProcessor, SpareMethodChoicesProcessLikeSumming)
{
    const auto input = noise (2, 4096, 9);
    juce::AudioBuffer<float> first;

    // Method 0 is the reference. Choices 2, 12 and 24 must produce exactly the same output.
    for (auto method : { 0.0f, 2.0f, 12.0f, 24.0f })
    {
        ParameterParent parent;
        parent.set ("Intensity", 70.0f);
        parent.set ("Method", method);
        // This assertion holds only if the value set lands on that choice index, so the choice
        // list must reach index 24.
        ASSERT_EQ (dynamic_cast<juce::AudioParameterChoice*> (parent.state.getParameter ("Method"))->getIndex(),
                   static_cast<int> (method));
        auto processor = makeMainProcessor (parent, channelList (2), 512);
        auto audio = input;
        processInBlocks (*processor, audio, 512);

        if (method == 0.0f)
        {
            first = audio;
            continue;
        }

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (audio.getSample (channel, i), first.getSample (channel, i)) << method;
    }
}

} // namespace
