// Sessions as a damaged project file hands them back: a blob with changed, missing or
// random bytes, or a tree built to hold values no parameter can take, must never crash
// the plug-in, reach the signal path, or stop it from saving a readable session.

#include "support/RunningProcessor.h"

#include "core/SessionBlob.h"
#include "model/IDs.h"
#include "model/ValueTreeBlobReader.h"

#include <random>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;
namespace IDs = brellis::IDs;

// Serialises a tree in the framework's binary format, the form setStateInformation reads.
juce::MemoryBlock blobOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream stream (blob, false);
    tree.writeToStream (stream);
    return blob;
}

// Reads a stored session from the test fixtures folder; a missing file fails the test, but the
// block is still returned, so the caller runs on.
juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock blob;
    const auto file = juce::File (TOLVANE_TEST_FIXTURES_DIR).getChildFile (name);
    EXPECT_TRUE (file.loadFileAsData (blob)) << name;
    return blob;
}

// Builds a session that differs from the defaults: Frequency at normalised 0.3 and channel 0
// flagged LFE, which is what the last test checks after restoring it. Passing nullopt uses
// RunningProcessor's default layout.
juce::MemoryBlock savedSession (std::optional<Set> set)
{
    RunningProcessor running (set);
    running.settle();
    running.processor.getParameterState().getParameter ("Frequency")->setValueNotifyingHost (0.3f);
    running.setFlag (0, true);
    running.settle();
    juce::MemoryBlock blob;
    running.processor.getStateInformation (blob);
    return blob;
}

/** Noise in, checks out: every output sample finite and within the clip, every
    parameter within its range, and the session saved afterwards readable. */
void expectSoundAfterRestore (RunningProcessor& running, const juce::MemoryBlock& blob, const std::string& label)
{
    auto& processor = running.processor;
    // Messages are pumped after restoring so work posted by the restore runs before any audio.
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    pumpMessages (2);

    // A fixed seed makes the noise, and so any failure, repeatable.
    juce::Random random (7);
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), RunningProcessor::blockSize);
    juce::MidiBuffer midi;

    // Four blocks of noise in [-1, 1) on every input channel.
    for (int block = 0; block < 4; ++block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                // The bound is twice the input's peak; a NaN or infinity fails too.
                ASSERT_TRUE (std::isfinite (sample) && std::abs (sample) <= 2.0f) << label << " channel " << channel;
            }
    }

    // Host-facing values are normalised, so each must lie in 0 to 1.
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << label << " " << parameter->getName (32);
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // The saved session must be readable by SessionBlob::read and match what the framework's own
    // reader builds from it.
    const auto reread = brellis::SessionBlob::read (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_TRUE (reread.isValid()) << label;
    ASSERT_TRUE (reread.isEquivalentTo (juce::ValueTree::readFromData (saved.getData(), saved.getSize()))) << label;
}

/** Hand-built sessions holding what no save of ours writes. */
std::vector<std::pair<std::string, juce::MemoryBlock>> handBuiltSessions (const juce::MemoryBlock& valid)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    const auto base = juce::ValueTree::readFromData (valid.getData(), valid.getSize());

    // Sets the same value on every parameter child, one blob per kind of bad value.
    const auto withParameterValue = [&] (const juce::var& value)
    {
        auto tree = base.createCopy();
        for (auto parameter : tree.getChildWithName (IDs::parameters))
            parameter.setProperty ("value", value, nullptr);
        return blobOf (tree);
    };

    const auto inf = std::numeric_limits<double>::infinity();
    cases.emplace_back ("NaN values", withParameterValue (std::numeric_limits<double>::quiet_NaN()));
    cases.emplace_back ("infinite values", withParameterValue (inf));
    cases.emplace_back ("negative infinite values", withParameterValue (-inf));
    cases.emplace_back ("huge values", withParameterValue (1.0e300));
    cases.emplace_back ("huge negative values", withParameterValue (-1.0e300));
    // Wider than any parameter's int or float range.
    cases.emplace_back ("huge integers", withParameterValue (std::numeric_limits<juce::int64>::max()));
    cases.emplace_back ("strings for numbers", withParameterValue ("loud"));
    cases.emplace_back ("text nan", withParameterValue ("nan"));
    cases.emplace_back ("arrays for numbers", withParameterValue (juce::Array<juce::var> { 1, 2 }));

    {
        auto tree = base.createCopy();
        auto list = tree.getChildWithName (IDs::pluginState).getChildWithName (IDs::channelList);
        // Copies the first two channel entries in turn (i = 0 child 0, i = 1 child 1, and so on),
        // so the list grows by 5000 and its ids repeat. Indexing child 1 needs a list of at least
        // two channels.
        for (int i = 0; i < 5000; ++i)
            list.appendChild (list.getChild (i % 2).createCopy(), nullptr);
        cases.emplace_back ("thousands of channels", blobOf (tree));
    }

    // Each id value is set on every channel: empty, all equal, or a number instead of a string.
    for (const auto& [label, id] : { std::pair<std::string, juce::var> { "empty ids", "" }, { "duplicate ids", "same" }, { "numeric ids", 1.5 } })
    {
        auto tree = base.createCopy();
        for (auto channel : tree.getChildWithName (IDs::pluginState).getChildWithName (IDs::channelList))
            channel.setProperty (IDs::id, id, nullptr);
        cases.emplace_back (label, blobOf (tree));
    }

    {
        auto tree = base.createCopy();
        auto list = tree.getChildWithName (IDs::pluginState).getChildWithName (IDs::channelList);
        // Inserted at index 0, so the original channels shift up by one.
        list.addChild (juce::ValueTree ("FOREIGN").setProperty ("isLFE", true, nullptr), 0, nullptr);
        // Child 1 here was the original first channel, now with an unexpected concreteType, and
        // child 2 gets an isLFE that is not a bool.
        list.getChild (1).setProperty (IDs::concreteType, "Other", nullptr);
        list.getChild (2).setProperty ("isLFE", "maybe", nullptr);
        // A second parameter child with Frequency's id, and below a second pluginState child.
        tree.getChildWithName (IDs::parameters).appendChild (juce::ValueTree ("PARAM").setProperty ("id", "Frequency", nullptr), nullptr);
        tree.appendChild (juce::ValueTree (IDs::pluginState), nullptr);
        cases.emplace_back ("foreign and repeated children", blobOf (tree));
    }

    {
        // Nested 100 000 deep: type, no properties, one child.
        juce::MemoryOutputStream stream;
        // Each level declares one child and the stream ends after the last, so the deepest child
        // is missing as well.
        for (int i = 0; i < 100000; ++i)
        {
            stream.writeString (i == 0 ? "STATE" : "X");
            stream.writeCompressedInt (0);
            stream.writeCompressedInt (1);
        }
        cases.emplace_back ("deep nesting", stream.getMemoryBlock());
    }

    {
        // Counts no data can hold, in every counted place.
        juce::MemoryOutputStream properties, children, bytes, arrays;
        properties.writeString ("STATE");
        // Declares int-max properties and then ends.
        properties.writeCompressedInt (std::numeric_limits<int>::max());
        children.writeString ("STATE");
        children.writeCompressedInt (0);
        // No properties, then int-max children and no data.
        children.writeCompressedInt (std::numeric_limits<int>::max());
        bytes.writeString ("STATE");
        bytes.writeCompressedInt (1);
        bytes.writeString ("pluginVersion");
        // One property whose value claims int-max bytes, followed only by its type byte.
        bytes.writeCompressedInt (std::numeric_limits<int>::max());
        bytes.writeByte (8); // binary data
        arrays.writeString ("STATE");
        arrays.writeCompressedInt (1);
        arrays.writeString ("pluginVersion");
        arrays.writeCompressedInt (2);
        arrays.writeByte (7); // array
        // One array property claiming int-max elements with none present.
        arrays.writeCompressedInt (std::numeric_limits<int>::max());
        cases.emplace_back ("huge property count", properties.getMemoryBlock());
        cases.emplace_back ("huge child count", children.getMemoryBlock());
        cases.emplace_back ("huge byte count", bytes.getMemoryBlock());
        cases.emplace_back ("huge array count", arrays.getMemoryBlock());
    }

    return cases;
}

/** Seeded, bounded mutations of a valid blob: byte changes, runs of random bytes,
    truncations, and blobs of nothing but random bytes. */
std::vector<std::pair<std::string, juce::MemoryBlock>> mutatedSessions (const juce::MemoryBlock& valid, unsigned seed)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    std::mt19937 random (seed);
    const auto size = static_cast<int> (valid.getSize());
    // Assumes a non-empty blob; modulo by size keeps the index inside it.
    const auto anyIndex = [&] { return static_cast<int> (random() % static_cast<unsigned> (size)); };
    const auto anyByte = [&] { return static_cast<char> (random() & 0xff); };

    for (int i = 0; i < 300; ++i)
    {
        auto blob = valid;
        // Between 1 and 4 bytes replaced per case, possibly at the same index.
        const auto changes = 1 + static_cast<int> (random() % 4);
        for (int c = 0; c < changes; ++c)
            blob[anyIndex()] = anyByte();
        cases.emplace_back ("byte changes " + std::to_string (i), blob);
    }

    for (int i = 0; i < 50; ++i)
    {
        auto blob = valid;
        const auto start = anyIndex();
        // Up to 16 bytes overwritten, cut short at the blob's end.
        for (int k = start; k < juce::jmin (size, start + 16); ++k)
            blob[k] = anyByte();
        cases.emplace_back ("random run " + std::to_string (i), blob);
    }

    // Prefixes at every fifth length from zero, e.g. a 23-byte blob gives lengths 0, 5, 10, 15 and
    // 20.
    for (int length = 0; length < size; length += 5)
        cases.emplace_back ("truncated to " + std::to_string (length), juce::MemoryBlock (valid.getData(), static_cast<size_t> (length)));

    for (int i = 0; i < 30; ++i)
    {
        // Random length from 0 to 1999, so an empty blob is among them.
        juce::MemoryBlock blob (random() % 2000);
        for (size_t k = 0; k < blob.getSize(); ++k)
            blob[k] = anyByte();
        cases.emplace_back ("random bytes " + std::to_string (i), blob);
    }

    return cases;
}

TEST (DamagedSession, ReaderBuildsTheFrameworksTreeFromEverySessionWeWrite)
{
    // The default layout and a large 7.1.4 one, so channel lists of different sizes are read.
    for (const auto& set : { std::optional<Set>(), std::optional<Set> (Set::create7point1point4()) })
    {
        const auto blob = savedSession (set);
        // Our reader's tree must equal the framework's tree from the same bytes.
        const auto ours = brellis::ValueTreeBlobReader::read (blob.getData(), blob.getSize());
        ASSERT_TRUE (ours.isValid());
        EXPECT_TRUE (ours.isEquivalentTo (juce::ValueTree::readFromData (blob.getData(), blob.getSize())));
    }

    // Every kind of value the framework can store.
    juce::ValueTree tree ("T");
    // An int, an int64 past 32 bits and a double.
    tree.setProperty ("i", 42, nullptr).setProperty ("l", (juce::int64) 1 << 40, nullptr).setProperty ("d", 0.25, nullptr);
    // Both bools and a string with non-ASCII UTF-8 bytes.
    tree.setProperty ("t", true, nullptr).setProperty ("f", false, nullptr).setProperty ("s", juce::String (juce::CharPointer_UTF8 ("s\xc3\xa4tt")), nullptr);
    tree.setProperty ("a", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    // Binary data that contains a zero byte.
    tree.setProperty ("b", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    tree.appendChild (juce::ValueTree ("C").setProperty ("x", -7, nullptr), nullptr);
    const auto blob = blobOf (tree);
    EXPECT_TRUE (brellis::ValueTreeBlobReader::read (blob.getData(), blob.getSize()).isEquivalentTo (tree));
}

TEST (DamagedSession, FixturesFromDamagedProjectsRestoreSafely)
{
    for (const auto& set : { std::optional<Set>(), std::optional<Set> (Set::create5point1()) })
    {
        RunningProcessor running (set);
        running.settle();

        // Each fixture is restored into the same processor, so the second also starts from
        // whatever the first left.
        expectSoundAfterRestore (running, fixture ("corrupt-session.bin"), "corrupt-session.bin");

        expectSoundAfterRestore (running, fixture ("nan-session.bin"), "nan-session.bin");
        // Its NaN values restore the defaults.
        EXPECT_FLOAT_EQ (running.processor.getParameterState().getRawParameterValue ("Frequency")->load(), 100.0f);
        EXPECT_FLOAT_EQ (running.processor.getParameterState().getRawParameterValue ("Intensity")->load(), 100.0f);
        // The text form shows the default too.
        EXPECT_EQ (running.processor.getParameterState().getParameter ("Frequency")->getCurrentValueAsText(), "100.0");
    }
}

TEST (DamagedSession, OutOfRangeValuesAreClampedAndNonNumbersTakeTheDefault)
{
    RunningProcessor running;
    running.settle();
    // A second processor saves the blob, so restoring it into running is a real change of state.
    const auto valid = savedSession (std::nullopt);
    auto tree = juce::ValueTree::readFromData (valid.getData(), valid.getSize());
    auto parameters = tree.getChildWithName (IDs::parameters);

    const auto restoreWith = [&] (const juce::var& frequency, const juce::var& intensity)
    {
        // Looks up each parameter child by its id property and edits it in place in the shared
        // tree.
        parameters.getChildWithProperty ("id", "Frequency").setProperty ("value", frequency, nullptr);
        parameters.getChildWithProperty ("id", "Intensity").setProperty ("value", intensity, nullptr);
        const auto blob = blobOf (tree);
        running.processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        auto& state = running.processor.getParameterState();
        // Raw values are in the parameters' own units, not normalised.
        return std::pair { state.getRawParameterValue ("Frequency")->load(), state.getRawParameterValue ("Intensity")->load() };
    };

    const auto expectRestored = [&] (const juce::var& frequency, const juce::var& intensity, float expectedFrequency, float expectedIntensity)
    {
        const auto [restoredFrequency, restoredIntensity] = restoreWith (frequency, intensity);
        EXPECT_NEAR (restoredFrequency, expectedFrequency, 1.0e-3f) << frequency.toString();
        EXPECT_NEAR (restoredIntensity, expectedIntensity, 1.0e-3f) << intensity.toString();
    };

    // 5000 is clamped to Frequency's top of 1000, and -3 to Intensity's bottom of 0.
    expectRestored (5000.0, -3.0, 1000.0f, 0.0f);
    // Infinity and a string are not usable numbers, so both take the default of 100.
    expectRestored (std::numeric_limits<double>::infinity(), "x", 100.0f, 100.0f);
    // 2 is raised to 10, the bottom of Frequency's range, while 50 is within range and kept.
    expectRestored (2, 50, 10.0f, 50.0f);
}

TEST (DamagedSession, HostValuesThatAreNotFiniteSetTheDefault)
{
    RunningProcessor running;
    auto& state = running.processor.getParameterState();

    for (const auto value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        for (auto* parameter : running.processor.getParameters())
        {
            // Moves away from the default first, so the comparison below shows the bad value was
            // replaced rather than ignored.
            parameter->setValue (0.7f);
            parameter->setValue (value);
            EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (32).toStdString() << " " << value;
        }

        EXPECT_EQ (state.getParameter ("Frequency")->getCurrentValueAsText(), "100.0");
    }

    auto* intensity = state.getParameter ("Intensity");
    // Out-of-range host values are clamped: 1.5 to 1, -0.5 to 0.
    intensity->setValue (1.5f);
    EXPECT_EQ (intensity->getValue(), 1.0f);
    intensity->setValue (-0.5f);
    EXPECT_EQ (intensity->getValue(), 0.0f);
}

TEST (DamagedSession, NoMutationOrHandBuiltTreeCrashesOrReachesTheSignalPath)
{
    for (const auto& set : { std::optional<Set>(), std::optional<Set> (Set::create5point1()) })
    {
        const auto valid = savedSession (set);
        RunningProcessor running (set);
        running.settle();

        for (const auto& [label, blob] : handBuiltSessions (valid))
            expectSoundAfterRestore (running, blob, label);

        // A different seed per layout, so the two passes mutate different bytes.
        for (const auto& [label, blob] : mutatedSessions (valid, set ? 51u : 2u))
            expectSoundAfterRestore (running, blob, label);

        // After all that, a valid session still restores exactly.
        running.processor.setStateInformation (valid.getData(), static_cast<int> (valid.getSize()));
        // Settling lets the restored channel flags reach the list before it is read.
        running.settle();
        EXPECT_TRUE (running.flags()[0]);
        // The values savedSession set, channel 0 as LFE and Frequency at 0.3, come back unchanged.
        EXPECT_FLOAT_EQ (running.processor.getParameterState().getParameter ("Frequency")->getValue(), 0.3f);
    }
}

} // namespace
