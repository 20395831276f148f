/*
 * Tests the wrapper that replaces its inner main processor with one built from a new channel info
 * list, fading out before the swap and back in after it. A recording factory builds tagged
 * processors that halve the signal and keeps each list it receives, so output levels and creation
 * counts show which processor ran and when. The fixture prepares the wrapper at 48 kHz with
 * 512-sample blocks, which builds the first processor. Tests then request renewals, run blocks of
 * ones, and pump the message loop, where the rebuild happens once the fade has reached silence.
 */
#include "dsp/GracefulUpdatableMainProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace brellis;
using tolvane::test::pumpMessages;
using tolvane::test::runMessageLoopUntil;

/** Multiplies by a gain that tells which processor ran, and counts its blocks. */
class TaggedMainProcessor : public IMainProcessor
{
public:
    // Keeps the list it was built with, so tests can check which list reached the new processor.
    TaggedMainProcessor (float gainIn, ChannelInfoList listIn) : gain (gainIn), list (std::move (listIn)) {}

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Counted so a test can check that the new processor handled exactly the blocks played
        // since it was installed.
        ++blocksProcessed;
        buffer.applyGain (gain);
    }

    // Records the rate to show that the wrapper prepared the new processor before running it.
    void prepareToPlay (double rate, int) override { preparedRate = rate; }

    float gain;
    ChannelInfoList list;
    int blocksProcessed = 0;
    double preparedRate = 0.0;
};

class RecordingFactory : public IMainProcessorFactory
{
public:
    std::unique_ptr<IMainProcessor> create (juce::AudioProcessor*, const juce::AudioProcessor::BusesLayout& layout,
                                            ChannelInfoList list) override
    {
        // created counts for this factory only. totalCreated is static, so it can still be read
        // after the wrapper that owns the factory has been destroyed.
        ++created;
        ++totalCreated;
        auto processor = std::make_unique<TaggedMainProcessor> (0.5f, list);
        processor->setBusesLayout (layout);
        lists.push_back (list);
        // A non-owning pointer to the newest processor; ownership passes to the caller.
        last = processor.get();
        return processor;
    }

    int created = 0;
    static inline int totalCreated = 0;
    std::vector<ChannelInfoList> lists;
    TaggedMainProcessor* last = nullptr;
};

/** Stands in for the plug-in processor: only its stereo buses matter here. */
class StereoParent : public ProcessorBase
{
public:
    StereoParent()
        : ProcessorBase (BusesProperties()
                             .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }
};

// Two-entry lists matching the stereo parent: one with no LFE channel, one with the first channel
// as LFE.
const ChannelInfoList twoNonLfe { { false }, { false } };
const ChannelInfoList firstLfe { { true }, { false } };

class GracefulRenewal : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    GracefulRenewal()
    {
        // The pointer is taken before the factory is moved into the wrapper, which owns it from
        // then on.
        auto owned = std::make_unique<RecordingFactory>();
        factory = owned.get();
        renewal = std::make_unique<GracefulUpdatableMainProcessor> (parent, std::move (owned));
        // Preparing builds the first processor, so every test starts with created at 1.
        renewal->setBusesLayout (parent.getBusesLayout());
        renewal->prepareToPlay (sampleRate, blockSize);
    }

    /** Runs a block of ones; returns it. */
    juce::AudioBuffer<float> runBlock (int numSamples = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, numSamples);

        juce::MidiBuffer midi;
        renewal->processBlock (buffer, midi);
        return buffer;
    }

    // Runs blocks until the fade-out is silent, then pumps messages until the wrapper is no longer
    // silent, which means the rebuilt processor has been installed. None of the fade-in blocks are
    // run here.
    void completeRenewal()
    {
        while (! renewal->isSilent())
            runBlock();

        runMessageLoopUntil ([this] { return ! renewal->isSilent(); });
    }

    /** The gain at the start of a block of a fade that moves linearly in decibels over
        2400 samples (50 ms at 48 kHz); -48 dB and below is silence. */
    static float gainAfterBlocks (float startDb, float endDb, int blocks)
    {
        // The level moves linearly in dB over the 2400-sample fade, so each 512-sample block moves
        // 48 × 512 / 2400 = 10.24 dB. Two blocks into a fade-out from 0 dB, the level is -20.48
        // dB.
        const auto levelDb = startDb + (endDb - startDb) * (blocks * blockSize) / 2400.0;
        // The fifth block starts at -40.96 dB. Block 5, at 2560 samples, is past 2400, so the
        // level there is below -48 dB and the gain is 0.
        return levelDb <= -48.0 ? 0.0f : static_cast<float> (std::pow (10.0, levelDb / 20.0));
    }

    StereoParent parent;
    RecordingFactory* factory = nullptr;
    std::unique_ptr<GracefulUpdatableMainProcessor> renewal;
};

TEST_F (GracefulRenewal, PreparingInstallsTheSignalPathAtFullLevel)
{
    EXPECT_EQ (renewal->getFadingDuration(), 2400);
    EXPECT_EQ (factory->created, 1);
    EXPECT_EQ (factory->lists.back(), twoNonLfe);
    EXPECT_TRUE (renewal->isSettled());

    const auto block = runBlock();
    EXPECT_EQ (block.getSample (0, 0), 0.5f);
    EXPECT_EQ (block.getSample (1, blockSize - 1), 0.5f);

    // Asking for what already plays renews nothing.
    renewal->requestToRenewMainProcessor (twoNonLfe);
    EXPECT_EQ (runBlock().getSample (0, 0), 0.5f);
    // Pumping gives any pending rebuild a chance to run; the count staying at 1 shows that the
    // same list caused no rebuild.
    pumpMessages (30);
    EXPECT_EQ (factory->created, 1);
    EXPECT_EQ (renewal->getNumRenewals(), 1);
}

TEST_F (GracefulRenewal, FadesOutInFiveBlocksStaysSilentThenFadesInOverFive)
{
    renewal->requestToRenewMainProcessor (firstLfe);

    for (int block = 0; block < 5; ++block)
    {
        EXPECT_FALSE (renewal->isSilent()) << block;
        const auto out = runBlock();
        // Sample 0 carries the gain at the start of the block. The last sample must be lower,
        // which shows the gain falls within each block as well as between blocks.
        EXPECT_NEAR (out.getSample (0, 0), 0.5f * gainAfterBlocks (0.0f, -48.0f, block), 1.0e-6f) << block;
        EXPECT_LT (out.getSample (0, blockSize - 1), out.getSample (0, 0)) << block;
    }

    // The fifth block ended at -48 dB, which is gain 0.
    EXPECT_TRUE (renewal->isSilent());

    for (int block = 0; block < 3; ++block)
    {
        const auto out = runBlock();
        EXPECT_EQ (out.getMagnitude (0, blockSize), 0.0f);
    }

    EXPECT_EQ (factory->created, 1) << "nothing is built on the audio thread";
    // The count only reaches 2 once the message loop runs.
    runMessageLoopUntil ([this] { return factory->created == 2; });
    EXPECT_FALSE (renewal->isSilent());
    ASSERT_NE (factory->last, nullptr);
    EXPECT_EQ (factory->last->preparedRate, sampleRate);
    EXPECT_EQ (factory->last->list, firstLfe);

    // Up again over five blocks, through the new processor (gain 0.5).
    for (int block = 0; block < 5; ++block)
    {
        const auto out = runBlock();
        EXPECT_NEAR (out.getSample (0, 0), 0.5f * gainAfterBlocks (-48.0f, 0.0f, block), 1.0e-6f) << block;
        // Only the fifth fade-in block reaches 0 dB (2560 ≥ 2400), so the wrapper is settled after
        // that block and not before.
        EXPECT_EQ (renewal->isSettled(), block == 4) << block; // the fifth block reaches 0 dB
    }

    const auto out = runBlock();
    EXPECT_EQ (out.getSample (0, 0), 0.5f);
    EXPECT_EQ (out.getSample (1, blockSize - 1), 0.5f);
    EXPECT_TRUE (renewal->isSettled());
    // Five fade-in blocks plus one full-level block; no blocks passed through the new processor
    // while the wrapper was silent.
    EXPECT_EQ (factory->last->blocksProcessed, 6);
}

TEST_F (GracefulRenewal, TwoQuickRequestsGiveOneRenewalWithTheLaterList)
{
    const ChannelInfoList later { { false }, { true } };
    // The second request arrives while the first is still fading out; only one rebuild may follow,
    // and it must use the later list.
    renewal->requestToRenewMainProcessor (firstLfe);
    runBlock();
    renewal->requestToRenewMainProcessor (later);

    completeRenewal();
    pumpMessages (30);

    EXPECT_EQ (factory->created, 2);
    EXPECT_EQ (factory->lists.back(), later);
}

TEST_F (GracefulRenewal, ListIsFittedToTheParentsChannelCount)
{
    // Three entries for a two-channel parent: the list is cut to its first two entries, which
    // equal firstLfe.
    renewal->requestToRenewMainProcessor ({ { true }, { false }, { true } });
    completeRenewal();
    EXPECT_EQ (factory->lists.back(), firstLfe);

    // An empty list is filled with non-LFE entries up to the parent's two channels.
    renewal->requestToRenewMainProcessor ({});
    completeRenewal();
    EXPECT_EQ (factory->lists.back(), twoNonLfe);
}

TEST_F (GracefulRenewal, RequestDuringFadeInFadesOutFromTheCurrentLevelOverTheFullLength)
{
    renewal->requestToRenewMainProcessor (firstLfe);
    completeRenewal();

    runBlock();
    runBlock(); // now at -48 + 2 * 10.24 dB
    renewal->requestToRenewMainProcessor (twoNonLfe);

    // -48 + 2 × 10.24 = -27.52 dB. The fade-out from here still spans 2400 samples, so it again
    // takes five blocks, with a smaller dB step per block.
    const auto startDb = -48.0f + 2.0f * 10.24f;

    for (int block = 0; block < 5; ++block)
    {
        EXPECT_FALSE (renewal->isSilent()) << block;
        const auto out = runBlock();
        EXPECT_NEAR (out.getSample (0, 0), 0.5f * gainAfterBlocks (startDb, -48.0f, block), 1.0e-6f) << block;
    }

    EXPECT_TRUE (renewal->isSilent());
}

TEST_F (GracefulRenewal, BlockLongerThanTheRemainingCountdownEndsExactlyAtTheTarget)
{
    renewal->requestToRenewMainProcessor (firstLfe);
    // After 2000 of the 2400 fade samples, 400 remain. The 4000-sample block must finish the fade
    // and stay at silence instead of going past it.
    runBlock (2000);
    EXPECT_FALSE (renewal->isSilent());
    const auto out = runBlock (4000); // 400 samples remain of the fade
    EXPECT_TRUE (renewal->isSilent());
    EXPECT_EQ (runBlock().getMagnitude (0, blockSize), 0.0f);
    // The long block started at a nonzero gain, so the fade was finished within it and not
    // skipped.
    EXPECT_GT (out.getSample (0, 0), 0.0f);
}

TEST_F (GracefulRenewal, PrepareDuringAFadeOutInstallsTheRequestedPathAtFullLevel)
{
    renewal->requestToRenewMainProcessor (firstLfe);
    runBlock();
    // Preparing mid-fade builds the requested list at once at full level. A count of 2 after
    // pumping shows that no second build follows.
    renewal->prepareToPlay (sampleRate, blockSize);

    EXPECT_EQ (factory->lists.back(), firstLfe);
    EXPECT_EQ (runBlock().getSample (0, 0), 0.5f);
    EXPECT_TRUE (renewal->isSettled());
    pumpMessages (30);
    EXPECT_EQ (factory->created, 2);
}

TEST_F (GracefulRenewal, DestroyingWhileSilentCancelsThePendingRebuild)
{
    renewal->requestToRenewMainProcessor (firstLfe);

    while (! renewal->isSilent())
        runBlock();

    // Read from the static counter because the wrapper, and the factory it owns, are destroyed on
    // the next line.
    const auto createdBefore = RecordingFactory::totalCreated;
    renewal.reset();
    pumpMessages (50);
    EXPECT_EQ (RecordingFactory::totalCreated, createdBefore);
}

} // namespace
