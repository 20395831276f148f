/*
 * Saves and restores the processor's state and checks the blob's layout and round trips on the
 * same and on different channel layouts. It also checks that foreign, empty and broken blobs are
 * rejected, that truncated blobs are read partially, and that parameters apply at once while the
 * plug-in state waits for the message thread. The helpers wrap getStateInformation and
 * setStateInformation and read parameters in plain units. EditedSurroundSession builds a
 * non-default 5.1 session and keeps its blob as the shared source.
 */
#include "support/RunningProcessor.h"

#include "model/IDs.h"
#include "core/Version.h"

#include <map>

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;
namespace IDs = brellis::IDs;

juce::MemoryBlock saveState (brellis::AudioPluginAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// Pumping messages matters: the plug-in state part of a restore only lands on the message thread,
// so without it ids and flags would still show the old state.
void restoreState (brellis::AudioPluginAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    pumpMessages (20);
}

// Takes the value in the parameter's own units and converts it to 0 to 1; for example, Frequency
// 250 is passed as 250, not as a fraction.
void setPlain (brellis::AudioPluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Reads the raw value, which is in plain units, so it compares directly with the values given to
// setPlain.
float plain (brellis::AudioPluginAudioProcessor& processor, const char* id)
{
    return processor.getParameterState().getRawParameterValue (id)->load();
}

// Channel ids in list order, used to tell which channels survived a restore.
std::vector<juce::String> ids (brellis::AudioPluginAudioProcessor& processor)
{
    std::vector<juce::String> result;
    auto* list = processor.getPluginState().channelList();
    for (int i = 0; i < list->size(); ++i)
        result.push_back ((*list)[i]->id().toString());
    return result;
}

/** A 5.1 processor with non-default parameters, link flag and LFE choice. */
struct EditedSurroundSession
{
    // Settles, edits all four parameters, the link flag and flag 0, then settles again so the
    // saved blob holds every edit. The 5.1 layout already flags channel 3, so flags 0 and 3 end up
    // set.
    EditedSurroundSession()
    {
        running.settle();
        auto& processor = running.processor;
        setPlain (processor, "Intensity", 37.5f);
        setPlain (processor, "Frequency", 250.0f);
        setPlain (processor, "Low Band Solo", 1.0f);
        setPlain (processor, "Method", 3.0f);
        processor.getPluginState().setLinkBands (true);
        running.setFlag (0, true);
        running.settle();
        blob = saveState (processor);
    }

    // Built before the constructor body, which settles and edits it.
    RunningProcessor running { Set::create5point1() };
    juce::MemoryBlock blob;
};

TEST (SessionState, BlobHasStateRootWithParametersThenPluginState)
{
    brellis::AudioPluginAudioProcessor processor;
    pumpMessages (20);
    const auto blob = saveState (processor);
    const auto root = juce::ValueTree::readFromData (blob.getData(), blob.getSize());

    ASSERT_TRUE (root.hasType (IDs::state));
    EXPECT_EQ (root[IDs::pluginVersion].toString(), brellis::versionString);
    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_TRUE (root.getChild (0).hasType (IDs::parameters));
    EXPECT_TRUE (root.getChild (1).hasType (IDs::pluginState));
    // One child for each of the four parameters.
    EXPECT_EQ (root.getChild (0).getNumChildren(), 4);
    // A default-constructed processor's channel list holds two channels.
    EXPECT_EQ (root.getChild (1).getChildWithName (IDs::channelList).getNumChildren(), 2);
}

TEST (SessionState, RoundTripOnTheSameLayoutRestoresEverythingExactly)
{
    EditedSurroundSession session;
    const auto savedIds = ids (session.running.processor);

    RunningProcessor restored (Set::create5point1());
    restored.settle();
    restoreState (restored.processor, session.blob);
    restored.settle();

    EXPECT_FLOAT_EQ (plain (restored.processor, "Intensity"), 37.5f);
    // Frequency is compared with a 1e-3 tolerance, and the other parameters exactly.
    EXPECT_NEAR (plain (restored.processor, "Frequency"), 250.0f, 1.0e-3f);
    EXPECT_EQ (plain (restored.processor, "Low Band Solo"), 1.0f);
    EXPECT_EQ (plain (restored.processor, "Method"), 3.0f);
    EXPECT_TRUE (restored.processor.getPluginState().linkBands());
    // Channel 0 is set by the session, and channel 3 is the layout's own LFE position.
    EXPECT_EQ (restored.flags(), (std::vector<bool> { true, false, false, true, false, false }));
    EXPECT_EQ (ids (restored.processor), savedIds);
    // The restore leaves the bus layout at six inputs.
    EXPECT_EQ (restored.processor.getSignalPath().getMainProcessor()->getTotalNumInputChannels(), 6);
}

TEST (SessionState, RestoredListIsFittedToTheLayoutInForce)
{
    EditedSurroundSession surround;
    const auto surroundIds = ids (surround.running.processor);

    // 5.1 into stereo: the first two restored channels, with their ids.
    RunningProcessor stereo;
    stereo.settle();
    restoreState (stereo.processor, surround.blob);
    stereo.settle();
    // The blob's first two channels keep their flags: channel 0 set and channel 1 clear.
    EXPECT_EQ (stereo.flags(), (std::vector<bool> { true, false }));
    EXPECT_EQ (ids (stereo.processor), (std::vector<juce::String> { surroundIds[0], surroundIds[1] }));

    // Stereo into 5.1: two restored channels, and the layout's defaults for the four it does
    // not cover (the LFE position stays LFE).
    const auto stereoBlob = saveState (stereo.processor);
    RunningProcessor surroundAgain (Set::create5point1());
    surroundAgain.settle();
    restoreState (surroundAgain.processor, stereoBlob);
    surroundAgain.settle();
    EXPECT_EQ (surroundAgain.flags(), (std::vector<bool> { true, false, false, true, false, false }));
    // Only the first id is compared, since the stereo step kept just the first two of the original
    // ids.
    EXPECT_EQ (ids (surroundAgain.processor)[0], surroundIds[0]);
}

TEST (SessionState, ForeignEmptyAndBrokenBlobsChangeNothing)
{
    EditedSurroundSession session;
    auto& processor = session.running.processor;
    const auto before = saveState (processor);

    // A parameter tree written with the framework's own writer but lacking the state root.
    juce::MemoryBlock bareParameters;
    {
        juce::MemoryOutputStream stream (bareParameters, false);
        processor.getParameterState().copyState().writeToStream (stream);
    }

    juce::MemoryBlock garbage;
    // 23 bytes: the text without its terminator.
    garbage.append ("not a value tree at all", 23);

    const juce::MemoryBlock empty;

    for (const juce::MemoryBlock* blob : std::initializer_list<const juce::MemoryBlock*> { &bareParameters, &garbage, &empty })
    {
        restoreState (processor, *blob);
        // Comparing whole saved blobs shows that no part of the state moved.
        EXPECT_EQ (saveState (processor), before);
    }

    // A null pointer with size zero must also be ignored.
    processor.setStateInformation (nullptr, 0);
    pumpMessages (20);
    EXPECT_EQ (saveState (processor), before);
}

TEST (SessionState, TruncatedBlobIsReadAsFarAsItGoes)
{
    // What a cut blob still holds is read with the framework's own reader; everything in it
    // is restored, and what it lost keeps the defaults of a fresh 5.1 processor.
    EditedSurroundSession session;
    // A fresh 5.1 processor's parameter values, in plain units.
    const std::map<juce::String, float> defaults { { "Method", 0.0f }, { "Intensity", 100.0f }, { "Frequency", 100.0f }, { "Low Band Solo", 0.0f } };
    // Defaults for a fresh 5.1 layout: only position 3 is flagged.
    const std::vector<bool> layoutFlags { false, false, false, true, false, false };
    int parametersSeen = 0, flagsSeen = 0;

    for (auto fraction : { 0.1, 0.25, 0.5, 0.75, 0.9, 0.97 })
    {
        SCOPED_TRACE (fraction);
        RunningProcessor target (Set::create5point1());
        target.settle();
        // Keeps the given fraction of the bytes, rounded down by the cast.
        juce::MemoryBlock truncated (session.blob.getData(), static_cast<size_t> (session.blob.getSize() * fraction));
        restoreState (target.processor, truncated);
        target.settle();

        // The expectation comes from what readFromData recovers from the same cut bytes: each
        // surviving value overrides its default.
        const auto held = juce::ValueTree::readFromData (truncated.getData(), truncated.getSize());
        auto expectedParameters = defaults;

        for (const auto& parameter : held.getChildWithName (IDs::parameters))
            if (parameter.hasProperty ("id") && ! parameter["value"].isVoid() // a value cut off reads as void
                && expectedParameters.count (parameter["id"].toString()) != 0)
            {
                expectedParameters[parameter["id"].toString()] = static_cast<float> (parameter["value"]);
                ++parametersSeen;
            }

        for (const auto& [id, value] : expectedParameters)
            EXPECT_NEAR (plain (target.processor, id.toRawUTF8()), value, 1.0e-3f) << id;

        auto expectedFlags = layoutFlags;
        const auto channels = held.getChildWithName (IDs::pluginState).getChildWithName (IDs::channelList);

        // jmin ignores any children past the six channels of the layout.
        for (int i = 0; i < juce::jmin (channels.getNumChildren(), 6); ++i)
            if (channels.getChild (i).hasProperty (IDs::isLFE))
            {
                expectedFlags[static_cast<size_t> (i)] = static_cast<bool> (channels.getChild (i)[IDs::isLFE]);
                ++flagsSeen;
            }

        EXPECT_EQ (target.flags(), expectedFlags);
        // A missing linkBands property counts as false.
        EXPECT_EQ (target.processor.getPluginState().linkBands(),
                   static_cast<bool> (held.getChildWithName (IDs::pluginState).getProperty (IDs::linkBands, false)));
    }

    // The cuts fell both inside and beyond the parameters and the channel list.
    EXPECT_GT (parametersSeen, 0);
    // If every cut kept all four parameters, the count would be 6 × 4 = 24; staying below that
    // proves at least one cut fell before or inside them. The same holds for 6 × 6 flags below.
    EXPECT_LT (parametersSeen, 6 * 4);
    EXPECT_GT (flagsSeen, 0);
    EXPECT_LT (flagsSeen, 6 * 6);
}

TEST (SessionState, ParametersRestoreAtOnceAndThePluginStateOnTheMessageThread)
{
    EditedSurroundSession session;

    RunningProcessor target (Set::create5point1());
    target.settle();
    const auto idsBefore = ids (target.processor);

    // Called without pumping, so only the immediate part of the restore has happened.
    target.processor.setStateInformation (session.blob.getData(), static_cast<int> (session.blob.getSize()));

    // A host that restores and then moves a parameter must see its move win.
    EXPECT_FLOAT_EQ (plain (target.processor, "Intensity"), 37.5f);
    // This move must survive the deferred plug-in state restore, as the check after the pump
    // confirms.
    setPlain (target.processor, "Intensity", 80.0f);

    // The plug-in state waits for the message thread; a save meanwhile already returns the
    // restored one.
    EXPECT_EQ (ids (target.processor), idsBefore);
    // Saved before the pump, yet the blob already carries the restored linkBands.
    const auto betweenBlob = saveState (target.processor);
    const auto between = juce::ValueTree::readFromData (betweenBlob.getData(), betweenBlob.getSize());
    EXPECT_TRUE (static_cast<bool> (between.getChildWithName (IDs::pluginState)[IDs::linkBands]));

    pumpMessages (20);
    EXPECT_EQ (ids (target.processor), ids (session.running.processor));
    EXPECT_TRUE (target.processor.getPluginState().linkBands());
    EXPECT_FLOAT_EQ (plain (target.processor, "Intensity"), 80.0f);

    // The processor is destroyed before the message loop runs; the test passes if the later pump
    // finds nothing to crash on.
    auto doomed = std::make_unique<brellis::AudioPluginAudioProcessor>();
    doomed->setStateInformation (session.blob.getData(), static_cast<int> (session.blob.getSize()));
    doomed.reset();
    pumpMessages (20); // the posted restore finds the processor gone
}

TEST (SessionState, TwoRestoresBeforeTheMessageThreadRunsEndWithTheSecond)
{
    // A host that loads a project and at once a preset: both blobs arrive before the
    // message thread has had a turn. The second one wins, whole.
    EditedSurroundSession first;

    // Differs from the first session in all but Method: other values, no solo, no link, and flag 4
    // instead of flag 0.
    RunningProcessor secondSession (Set::create5point1());
    secondSession.settle();
    setPlain (secondSession.processor, "Intensity", 12.5f);
    setPlain (secondSession.processor, "Frequency", 40.0f);
    secondSession.setFlag (4, true);
    secondSession.settle();
    const auto second = saveState (secondSession.processor);

    RunningProcessor target (Set::create5point1());
    target.settle();
    target.processor.setStateInformation (first.blob.getData(), static_cast<int> (first.blob.getSize()));
    // Both restores are issued back to back, before any message-thread turn.
    target.processor.setStateInformation (second.getData(), static_cast<int> (second.getSize()));
    target.settle();

    EXPECT_FLOAT_EQ (plain (target.processor, "Intensity"), 12.5f);
    EXPECT_NEAR (plain (target.processor, "Frequency"), 40.0f, 1.0e-3f);
    EXPECT_EQ (plain (target.processor, "Low Band Solo"), 0.0f);
    EXPECT_FALSE (target.processor.getPluginState().linkBands());
    // Channel 3 is the layout's default, and channel 4 comes from the second blob.
    EXPECT_EQ (target.flags(), (std::vector<bool> { false, false, false, true, true, false }));
    EXPECT_EQ (ids (target.processor), ids (secondSession.processor));
    // Equal blobs show that nothing of the first restore is left.
    EXPECT_EQ (saveState (target.processor), second);
}

TEST (SessionState, StateWithoutChannelListOrParametersRestoresWhatItHas)
{
    RunningProcessor target (Set::create5point1());
    target.settle();
    target.setFlag (0, true);
    target.settle();

    // A hand-built root with a pluginState child only: no parameters child and no channel list.
    juce::ValueTree root (IDs::state);
    juce::ValueTree pluginState (IDs::pluginState);
    pluginState.setProperty (IDs::linkBands, true, nullptr);
    root.appendChild (pluginState, nullptr);

    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream stream (blob, false);
        root.writeToStream (stream);
    }

    restoreState (target.processor, blob);
    target.settle();
    EXPECT_TRUE (target.processor.getPluginState().linkBands());
    // Flag 0 was set before the restore, but the list returns to the layout's defaults.
    EXPECT_EQ (target.flags(), (std::vector<bool> { false, false, false, true, false, false }));
    // Intensity keeps the fresh default of 100, since the blob holds no parameters.
    EXPECT_FLOAT_EQ (plain (target.processor, "Intensity"), 100.0f);
}

} // namespace
