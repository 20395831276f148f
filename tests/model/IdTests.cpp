/*
 * Checks ID and UuidGenerator. An ID is read from a node's id property and normalised to
 * lower-case text without dashes, with missing bytes left as zero. Equality compares the bytes.
 * Generated IDs follow the version-4 layout, equal seeds replay the same sequence, and concurrent
 * callers never draw a duplicate.
 */
#include "model/ID.h"
#include "model/IDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace
{

using brellis::ID;
using brellis::UuidGenerator;
namespace IDs = brellis::IDs;

const juce::String nullText ("00000000000000000000000000000000");

struct IdReadCase
{
    const char* name;
    std::function<juce::ValueTree()> makeNode;
    juce::String expected;
};

TEST (Id, ReadsTheIdPropertyOfANode)
{
    // Returns a factory instead of a node, so each case builds its node fresh when the loop calls
    // makeNode.
    const auto withId = [] (const juce::var& value)
    {
        return [value]
        {
            juce::ValueTree node (IDs::channel);
            node.setProperty (IDs::id, value, nullptr);
            return node;
        };
    };

    // A non-text value is read from its text form: 12 becomes "12", and the remaining bytes are
    // padded with zeros.
    const IdReadCase cases[] = {
        { "no id property", [] { return juce::ValueTree (IDs::channel); }, nullText },
        { "void id property", withId (juce::var()), nullText },
        { "invalid node", [] { return juce::ValueTree(); }, nullText },
        { "canonical text", withId ("00112233445566778899aabbccddeeff"), "00112233445566778899aabbccddeeff" },
        { "upper case with dashes", withId ("00112233-4455-6677-8899-AABBCCDDEEFF"), "00112233445566778899aabbccddeeff" },
        { "too short: missing bytes are zero", withId ("abcd"), "abcd0000000000000000000000000000" },
        { "non-text value", withId (12), "12000000000000000000000000000000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto id = ID::readFrom (c.makeNode());
        EXPECT_EQ (id.toString(), c.expected);
        // An ID counts as null exactly when its text matches nullText, so the padded cases must
        // not be treated as null.
        EXPECT_EQ (id.isNull(), c.expected == nullText);
    }
}

TEST (Id, EqualityComparesAllSixteenBytes)
{
    const auto a = ID::fromString ("00112233445566778899aabbccddeeff");
    const auto b = ID::fromString ("00112233445566778899aabbccddeeff");
    const auto c = ID::fromString ("00112233445566778899aabbccddeefe");

    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);
    EXPECT_EQ (ID(), ID::fromString (""));
    EXPECT_EQ (ID().toString(), nullText);
}

TEST (UuidGenerator, GeneratedIdsHaveTheVersionFourLayoutAndCoverTheirRanges)
{
    std::set<juce::String> seen;
    std::set<int> byte6, byte8, byte0;

    for (int i = 0; i < 2000; ++i)
    {
        const ID id (ID::sharedGenerator.generateRaw());
        const auto text = id.toString();

        ASSERT_EQ (text.length(), 32);
        ASSERT_TRUE (text.containsOnly ("0123456789abcdef")) << text;
        // Character 12 is the high nibble of byte 6, which must be 4; character 16 is the high
        // nibble of byte 8, which must be 8, 9, a or b.
        ASSERT_EQ (text[12], '4') << text;
        ASSERT_TRUE (juce::String ("89ab").containsChar (text[16])) << text;

        seen.insert (text);
        byte0.insert (id.getBytes()[0]);
        byte6.insert (id.getBytes()[6]);
        byte8.insert (id.getBytes()[8]);
    }

    EXPECT_EQ (seen.size(), 2000u);

    // The ranges are inclusive at both ends.
    EXPECT_EQ (*byte6.begin(), 0x40);
    // Over 2000 draws, byte 6 must reach both 0x40 and 0x4f, and byte 8 both 0x80 and 0xbf, so
    // neither bound is clipped.
    EXPECT_EQ (*byte6.rbegin(), 0x4f);
    EXPECT_EQ (*byte8.begin(), 0x80);
    EXPECT_EQ (*byte8.rbegin(), 0xbf);
    // Byte 0 is unconstrained, so 2000 draws should produce more than 240 of its 256 possible
    // values.
    EXPECT_GT (byte0.size(), 240u);
}

TEST (UuidGenerator, EqualSeedsGiveEqualSequencesAndRandomSeedsDiffer)
{
    UuidGenerator first, second;

    // Two default-constructed generators receive different seeds and therefore different first
    // IDs.
    EXPECT_NE (first.getSeed(), second.getSeed());
    EXPECT_NE (first.generateRaw(), second.generateRaw());

    first.resetSeed (1, 2, 3, 4);
    second.resetSeed (1, 2, 3, 4);
    EXPECT_EQ (first.getSeed(), (std::array<unsigned, 4> { 1, 2, 3, 4 }));

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (first.generateRaw(), second.generateRaw());

    second.resetSeed (1, 2, 3, 5);
    // Reseeding first after second puts both back at the start of their sequences, so only the
    // differing last seed word separates them.
    first.resetSeed (1, 2, 3, 4);
    EXPECT_NE (first.generateRaw(), second.generateRaw());
}

TEST (UuidGenerator, ConcurrentCallersNeverDrawTheSameId)
{
    UuidGenerator generator;
    constexpr int threads = 4, perThread = 500;
    // Each thread writes only to its own vector, so the generator is the one object shared between
    // threads.
    std::vector<std::vector<brellis::IDBytes>> drawn (threads);
    std::vector<std::thread> workers;

    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
        {
            for (int i = 0; i < perThread; ++i)
                drawn[(size_t) t].push_back (generator.generateRaw());
        });

    for (auto& worker : workers)
        worker.join();

    std::set<brellis::IDBytes> all;

    for (const auto& run : drawn)
        all.insert (run.begin(), run.end());

    // 4 threads times 500 draws gives 2000 IDs, and all must be distinct.
    EXPECT_EQ (all.size(), (size_t) (threads * perThread));
}

} // namespace
