/*
 * Tests a TapReader that pulls audio from an AudioTapSource and publishes each successful read as
 * a buffer. The fixture prepares a stereo tap at 48 kHz and wraps it in a DirectTapSource. It
 * feeds samples through the tap's processBlock and records the size of every published buffer.
 * update with a minimum reads only once that many samples are readable, and then takes all of
 * them; update without one reads whatever is there. Once released, a reader reports no tap data
 * and reads nothing.
 */
#include "analysis/TapReader.h"

#include "TapTestHelpers.h"

#include <gtest/gtest.h>

namespace
{

using brellis::AudioTap;
using brellis::TapReader;
using tolvane::test::DirectTapSource;
using tolvane::test::makeRamp;
using tolvane::test::prepareTap;

struct TapReaderTest : ::testing::Test
{
    TapReaderTest()
    {
        prepareTap (tap, juce::AudioChannelSet::stereo(), 48000.0);
        // Records only sizes, since the published buffer is only needed here for its length.
        subscription = reader.audioBufferPublisher().subscribe ([this] (const juce::AudioBuffer<float>& b)
                                                                { publishedSizes.push_back (b.getNumSamples()); });
    }

    void write (int numSamples, float first = 0.0f)
    {
        // The ramp values let tests check that samples come out in the order and channel they went
        // in.
        auto block = makeRamp (2, numSamples, first);
        juce::MidiBuffer midi;
        // processBlock is how samples enter the tap, as the audio thread would feed it.
        tap.processBlock (block, midi);
    }

    // Members are built in declaration order, so source refers to an already-built tap and reader
    // to an already-built source. subscription, declared last, is destroyed first.
    AudioTap tap { 1.0f };
    std::shared_ptr<DirectTapSource> source = std::make_shared<DirectTapSource> (tap);
    TapReader reader { source };
    std::vector<int> publishedSizes;
    brellis::Subscription subscription;
};

TEST_F (TapReaderTest, WaitsForTheMinimumThenReadsEverythingReadable)
{
    write (1023);
    // 1023 is below the minimum of 1024, so neither a read nor a publish happens, and the tap
    // keeps its samples.
    reader.update (1024);
    EXPECT_TRUE (publishedSizes.empty());
    EXPECT_EQ (reader.currentAudioBuffer().getNumSamples(), 0);
    EXPECT_EQ (tap.getReadableSize(), 1023);

    write (1, 1023.0f);
    reader.update (1024);
    ASSERT_EQ (publishedSizes, (std::vector<int> { 1024 }));
    EXPECT_EQ (tap.getReadableSize(), 0);

    const auto& current = reader.currentAudioBuffer();
    EXPECT_EQ (current.getNumChannels(), 2);
    // Index 1023 is the first sample of the second write (1023.0), so both writes come out joined
    // in order.
    EXPECT_EQ (current.getSample (0, 1023), 1023.0f);
    // Channel 1 carries 500 + 1000.
    EXPECT_EQ (current.getSample (1, 500), 1500.0f);

    write (1600);
    // With no minimum, the 1600 readable samples are read at once.
    reader.update();
    EXPECT_EQ (publishedSizes, (std::vector<int> { 1024, 1600 }));
    EXPECT_EQ (reader.currentAudioBuffer().getNumSamples(), 1600);
}

TEST_F (TapReaderTest, StartsWithAClearedBufferOfTheReadableSizeWithoutReading)
{
    write (300);
    // Construction sizes the buffer from the readable count but reads nothing, as the next checks
    // show.
    TapReader fresh (source);
    EXPECT_EQ (fresh.currentAudioBuffer().getNumChannels(), 2);
    EXPECT_EQ (fresh.currentAudioBuffer().getNumSamples(), 300);
    EXPECT_EQ (fresh.currentAudioBuffer().getMagnitude (0, 300), 0.0f);
    EXPECT_EQ (tap.getReadableSize(), 300);
    EXPECT_EQ (fresh.numChannels(), 2);
    EXPECT_EQ (fresh.sampleRate(), 48000.0);
}

TEST_F (TapReaderTest, ForwardsChannelCountChangesOfItsTap)
{
    std::vector<int> counts;
    auto* publisher = reader.numChannelsPublisher();
    ASSERT_NE (publisher, nullptr);
    auto s = publisher->subscribe ([&] (int n) { counts.push_back (n); });

    // Preparing with 5.1 makes the tap signal a channel change, which DirectTapSource turns into a
    // count of 6 that the reader passes on.
    prepareTap (tap, juce::AudioChannelSet::create5point1(), 48000.0);
    EXPECT_EQ (counts, (std::vector<int> { 6 }));
    EXPECT_EQ (reader.numChannels(), 6);
}

TEST_F (TapReaderTest, AReleasedReaderIsInactiveAndReadsNothing)
{
    write (2048);
    reader.releaseTap();
    reader.releaseTap(); // a second release does nothing

    EXPECT_FALSE (reader.isActive());
    EXPECT_FALSE (reader.numChannels().has_value());
    EXPECT_FALSE (reader.sampleRate().has_value());
    EXPECT_EQ (reader.numChannelsPublisher(), nullptr);
    // With no tap, the readable size counts as zero samples.
    EXPECT_EQ (reader.makeBufferWithReadableSize().getNumSamples(), 0);

    reader.update();
    EXPECT_TRUE (publishedSizes.empty());
    // The 2048 samples stay in the tap: a released reader never reads or discards.
    EXPECT_EQ (tap.getReadableSize(), 2048);
}

// A source whose reads fail, as when the tap is prepared again between the size query
// and the read.
struct FailingSource : brellis::AudioTapSource
{
    juce::Uuid id() const override { return uuid; }
    int readableSize() const override { return 4096; }
    int numChannels() const override { return 2; }
    brellis::Publisher<int>& numChannelsPublisher() override { return counts; }
    double sampleRate() const override { return 44100.0; }
    // Every read fails while the other queries still report 4096 samples of stereo.
    bool readAndDiscardAudioSamples (juce::AudioBuffer<float>&) override { return false; }
    void discardAudioSamples (int) override {}

    juce::Uuid uuid;
    brellis::Publisher<int> counts;
};

TEST (TapReader, AFailedReadKeepsThePreviousBufferAndPublishesNothing)
{
    int factoryCalls = 0;
    // The second argument builds buffers from a channel count and a sample count; counting its
    // calls shows when the reader makes one.
    TapReader reader (std::make_shared<FailingSource>(), [&] (int c, int n)
    {
        ++factoryCalls;
        return TapReader::makeClearedBuffer (c, n);
    });
    int published = 0;
    auto s = reader.audioBufferPublisher().subscribe ([&] (const auto&) { ++published; });

    reader.update();

    EXPECT_EQ (published, 0);
    EXPECT_EQ (factoryCalls, 2); // the initial buffer and the attempt
    // The 4096 samples come from the construction-time buffer, which the failed read did not
    // replace.
    EXPECT_EQ (reader.currentAudioBuffer().getNumSamples(), 4096);
}

} // namespace
