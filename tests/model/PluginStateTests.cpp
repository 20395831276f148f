/*
 * Tests the plugin state model. ValueTreePluginState binds to a PLUGIN_STATE tree, reads its
 * linkBands flag and concreteType, and owns a channel list bound to a CHANNEL_LIST child, which a
 * fresh tree receives on binding. The fixture builds a new tree and state for each test, and
 * helpers turn the list into its channel ids and LFE flags for whole-list comparisons. Tests cover
 * binding to existing trees, adding and rebuilding channels, removal edge cases, children of
 * unknown concrete type, replaceState on the state, the list and a channel, and a state bound to
 * an invalid tree. Change listeners are counted only after deliverPendingMessages, since change
 * notifications are queued rather than sent at once.
 */
#include "ModelTestSupport.h"

#include "model/IDs.h"
#include "model/ValueTreePluginState.h"

#include <gtest/gtest.h>

namespace
{

using namespace brellis;
using tolvane::test::CountingChangeListener;
using tolvane::test::deliverPendingMessages;

// Every toString() text starts with this XML declaration and a blank line; the expected texts
// append the element to it.
const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n");
// A channel id read from short id text shows that text followed by the rest of this string, e.g.
// "0a" reads back as "0a" plus nullText from index 2. A channel whose id is null gets exactly this
// string written on replaceState.
const juce::String nullText ("00000000000000000000000000000000");

// A void argument leaves that property out, so tests can build nodes missing an id, a concrete
// type or the LFE flag.
juce::ValueTree makeChannelNode (const juce::var& id, const juce::var& concreteType, const juce::var& isLFE)
{
    juce::ValueTree node (IDs::channel);

    if (! id.isVoid()) node.setProperty (IDs::id, id, nullptr);
    if (! concreteType.isVoid()) node.setProperty (IDs::concreteType, concreteType, nullptr);
    if (! isLFE.isVoid()) node.setProperty (IDs::isLFE, isLFE, nullptr);

    return node;
}

// Reads ids through list[i] in channel order.
std::vector<juce::String> idsOf (IChannelList& list)
{
    std::vector<juce::String> result;

    for (int i = 0; i < list.size(); ++i)
        result.push_back (list[i]->id().toString());

    return result;
}

std::vector<bool> flagsOf (IChannelList& list)
{
    std::vector<bool> result;

    for (int i = 0; i < list.size(); ++i)
        result.push_back (list[i]->isLFE());

    return result;
}

// Member order matters: tree is constructed before state, so state binds to an already built
// PLUGIN_STATE node.
struct PluginStateFixture : testing::Test
{
    // Dereferences the pointer from channelList(), so each test relies on a state always holding a
    // list.
    IChannelList& list() { return *state.channelList(); }
    // The CHANNEL_LIST node in the tree, for checking what the list writes there.
    juce::ValueTree listNode() { return tree.getChildWithName (IDs::channelList); }

    juce::ValueTree tree { IDs::pluginState };
    ValueTreePluginState state { tree };
};

TEST_F (PluginStateFixture, AFreshStateHasLinkBandsOffAndOneEmptyChannelList)
{
    // A new state writes linkBands as 0 and adds an empty CHANNEL_LIST.
    EXPECT_EQ (state.toString(), header + "<PLUGIN_STATE linkBands=\"0\">\r\n  <CHANNEL_LIST/>\r\n</PLUGIN_STATE>\r\n");
    EXPECT_EQ (list().toString(), header + "<CHANNEL_LIST/>\r\n");
    EXPECT_FALSE (state.linkBands());
    // No concreteType is written, so it reads as empty.
    EXPECT_EQ (state.concreteType(), "");
    EXPECT_EQ (list().size(), 0);
}

TEST (PluginState, BindsToAnExistingTreeAndKeepsWhatItHolds)
{
    juce::ValueTree tree (IDs::pluginState);
    tree.setProperty (IDs::linkBands, true, nullptr);
    tree.appendChild (juce::ValueTree ("OTHER"), nullptr);
    juce::ValueTree listNode (IDs::channelList);
    listNode.appendChild (makeChannelNode ("0a", "Channel", true), nullptr);
    listNode.appendChild (makeChannelNode ("0b", "Channel", {}), nullptr);
    tree.appendChild (listNode, nullptr);

    // Binding keeps the tree's linkBands, its OTHER child and its existing channel list.
    ValueTreePluginState state (tree);

    EXPECT_TRUE (state.linkBands());
    // OTHER plus the one channel list: binding added nothing.
    EXPECT_EQ (tree.getNumChildren(), 2) << "the existing channel list is used, not a new one";
    ASSERT_EQ (state.channelList()->size(), 2);
    EXPECT_EQ (idsOf (*state.channelList()), (std::vector<juce::String> { "0a" + nullText.substring (2), "0b" + nullText.substring (2) }));
    EXPECT_EQ (flagsOf (*state.channelList()), (std::vector<bool> { true, false }));
    // The second node had no isLFE; building its channel wrote false into the node.
    EXPECT_TRUE (listNode.getChild (1).hasProperty (IDs::isLFE)) << "a channel writes its default";
}

TEST_F (PluginStateFixture, AddWritesIdConcreteTypeAndFlagInThisOrder)
{
    // add takes the LFE flag and returns the new channel, which becomes item 0 of the empty list.
    auto* channel = list().add (true);

    ASSERT_NE (channel, nullptr);
    EXPECT_EQ (list().size(), 1);
    EXPECT_EQ (list()[0], channel);
    EXPECT_TRUE (channel->isLFE());
    EXPECT_EQ (channel->concreteType(), "Channel");

    const auto node = listNode().getChild (0);
    // Property order decides the attribute order in the XML text below: id, then concreteType,
    // then isLFE.
    ASSERT_EQ (node.getNumProperties(), 3);
    EXPECT_EQ (node.getPropertyName (0), IDs::id);
    EXPECT_EQ (node.getPropertyName (1), IDs::concreteType);
    EXPECT_EQ (node.getPropertyName (2), IDs::isLFE);
    EXPECT_EQ (node.getProperty (IDs::id).toString(), channel->id().toString());

    // Attributes beyond the wrap length of 60 continue on an indented line.
    EXPECT_EQ (channel->toString(),
               header + "<CHANNEL id=\"" + channel->id().toString() + "\" concreteType=\"Channel\"\r\n"
                        "         isLFE=\"1\"/>\r\n");

    // addChannel appends too, and the new channel's id differs from the first one's.
    list().addChannel (false);
    EXPECT_EQ (flagsOf (list()), (std::vector<bool> { true, false }));
    EXPECT_NE (list()[0]->id(), list()[1]->id());
}

TEST_F (PluginStateFixture, ReplaceChannelsKeepsAnIdenticalListAndOtherwiseRebuildsIt)
{
    // Counts the list's change notifications; each replaceChannels is followed by
    // deliverPendingMessages so queued notifications are counted.
    CountingChangeListener onList;
    list().addChangeListener (&onList);

    list().replaceChannels ({ false, false, false, true, false, false });
    deliverPendingMessages();
    const auto ids = idsOf (list());
    auto* firstChannel = list()[0];
    // Reset after the first build so only later calls count.
    onList.calls = 0;

    // The same flags as now: the list keeps its channel objects and ids and sends no change.
    list().replaceChannels ({ false, false, false, true, false, false });
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 0);
    EXPECT_EQ (idsOf (list()), ids);
    EXPECT_EQ (list()[0], firstChannel);

    // One flag differs, yet the whole list is rebuilt: one notification, and every channel gets a
    // new id rather than only the fourth one changing.
    list().replaceChannels ({ false, false, false, false, false, false });
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 1);
    EXPECT_EQ (flagsOf (list()), (std::vector<bool> (6, false)));
    const auto newIds = idsOf (list());
    for (const auto& id : newIds)
        EXPECT_EQ (std::find (ids.begin(), ids.end(), id), ids.end()) << "every channel has a new id";

    list().replaceChannels ({ false, false });
    EXPECT_EQ (list().size(), 2);

    // An empty vector removes every channel node from CHANNEL_LIST.
    list().replaceChannels ({});
    EXPECT_EQ (list().size(), 0);
    EXPECT_EQ (listNode().getNumChildren(), 0);

    list().removeChangeListener (&onList);
}

TEST_F (PluginStateFixture, RemovalsByIndexPredicateAndOnAnEmptyList)
{
    CountingChangeListener onList;
    list().addChangeListener (&onList);

    // Removals on an empty list do nothing and send no change.
    list().removeLast();
    list().remove (0);
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 0);
    EXPECT_EQ (list().toString(), header + "<CHANNEL_LIST/>\r\n");

    list().replaceChannels ({ true, true, false, true, true, false, true });
    // The seven flags hold five LFE channels; removeIf drops each one the predicate matches,
    // leaving the two non-LFE channels.
    list().removeIf ([] (IChannel* channel) { return channel->isLFE(); });
    EXPECT_EQ (flagsOf (list()), (std::vector<bool> { false, false }));

    list().replaceChannels ({ true, false, false });
    const auto ids = idsOf (list());
    // Indices outside 0 to size - 1 remove nothing, and operator[] returns null for them.
    list().remove (-1);
    list().remove (3);
    EXPECT_EQ (idsOf (list()), ids);
    EXPECT_EQ (list()[-1], nullptr);
    EXPECT_EQ (list()[3], nullptr);

    // remove(1) takes the middle channel; the others keep their ids and order.
    list().remove (1);
    EXPECT_EQ (idsOf (list()), (std::vector<juce::String> { ids[0], ids[2] }));
    list().removeLast();
    EXPECT_EQ (idsOf (list()), (std::vector<juce::String> { ids[0] }));

    list().replaceChannels ({ false, true, false });
    // removeAll empties the list whatever the flags are.
    list().removeAll();
    EXPECT_EQ (list().size(), 0);

    list().removeChangeListener (&onList);
}

TEST_F (PluginStateFixture, ChildrenOfUnknownConcreteTypeStayInTheTreeWithoutChannels)
{
    // The first node has no concreteType and the second an unknown one; replaceState copies both
    // nodes but builds a channel for neither.
    juce::ValueTree restored (IDs::channelList);
    restored.appendChild (makeChannelNode ("01", {}, true), nullptr);
    restored.appendChild (makeChannelNode ("02", "Speaker", false), nullptr);
    list().replaceState (restored);

    EXPECT_EQ (list().size(), 0);
    EXPECT_EQ (listNode().getNumChildren(), 2);

    // Removing such a node changes no channel count.
    listNode().removeChild (0, nullptr);
    EXPECT_EQ (list().size(), 0);

    // Indices count channels only, so editing the channels never touches the unknown child.
    list().replaceChannels ({ false, true });
    // Rebuilding replaces the two channels with three while the Speaker node stays among them in
    // the tree.
    list().replaceChannels ({ true, false, false });
    EXPECT_EQ (flagsOf (list()), (std::vector<bool> { true, false, false }));
    list().removeIf ([] (IChannel* channel) { return ! channel->isLFE(); });
    list().remove (0);
    EXPECT_EQ (list().size(), 0);
    // After every channel is removed, only the Speaker node is left.
    ASSERT_EQ (listNode().getNumChildren(), 1);
    EXPECT_EQ (listNode().getChild (0).getProperty (IDs::concreteType).toString(), "Speaker");
}

TEST_F (PluginStateFixture, ChannelsWithoutIdsEachKeepTheirOwnNode)
{
    juce::ValueTree restored (IDs::channelList);
    // Two nodes with no id: each channel must stay bound to its own node rather than both
    // resolving to the first.
    restored.appendChild (makeChannelNode ({}, "Channel", false), nullptr);
    restored.appendChild (makeChannelNode ({}, "Channel", false), nullptr);
    list().replaceState (restored);

    ASSERT_EQ (list().size(), 2);
    // Setting the flag on channel 1 must change node 1 only.
    list()[1]->setIsLFE (true);

    EXPECT_EQ (flagsOf (list()), (std::vector<bool> { false, true }));
    EXPECT_FALSE ((bool) listNode().getChild (0).getProperty (IDs::isLFE));
    EXPECT_TRUE ((bool) listNode().getChild (1).getProperty (IDs::isLFE));
}

TEST_F (PluginStateFixture, ReplaceStateTakesARestoredPluginStateAsACopy)
{
    juce::ValueTree restored (IDs::pluginState);
    restored.setProperty (IDs::concreteType, "Restored", nullptr);
    restored.setProperty (IDs::linkBands, true, nullptr);
    restored.appendChild (juce::ValueTree ("OTHER"), nullptr);
    juce::ValueTree restoredList (IDs::channelList);
    restoredList.appendChild (makeChannelNode ("aa", "Channel", false), nullptr);
    restoredList.appendChild (makeChannelNode ("bb", "Channel", true), nullptr);
    restored.appendChild (restoredList, nullptr);

    // The current three channels must be replaced by the restored two, not merged with them.
    list().replaceChannels ({ true, false, false });
    state.replaceState (restored);

    EXPECT_TRUE (state.linkBands());
    EXPECT_EQ (state.concreteType(), "Restored");
    // Of the restored tree's children, only the channel list is taken.
    EXPECT_EQ (tree.getNumChildren(), 1) << "other children of the restored tree are not taken";
    ASSERT_EQ (list().size(), 2);
    EXPECT_EQ (list()[0]->id().toString(), "aa" + nullText.substring (2));
    EXPECT_EQ (flagsOf (list()), (std::vector<bool> { false, true }));

    // Editing the restored tree afterwards does not reach the live list.
    restoredList.getChild (0).setProperty (IDs::isLFE, true, nullptr);
    EXPECT_FALSE (list()[0]->isLFE()) << "the live tree holds copies";

    juce::ValueTree withoutList (IDs::pluginState);
    // A bare PLUGIN_STATE resets linkBands and concreteType and leaves an empty channel list, not
    // a missing one.
    state.replaceState (withoutList);
    EXPECT_FALSE (state.linkBands());
    EXPECT_EQ (state.concreteType(), "");
    EXPECT_EQ (list().size(), 0);
    EXPECT_EQ (state.toString(), header + "<PLUGIN_STATE linkBands=\"0\">\r\n  <CHANNEL_LIST/>\r\n</PLUGIN_STATE>\r\n");
}

TEST_F (PluginStateFixture, ReplaceStateWithAWrongTypeOrAnInvalidTreeLeavesAnEmptyDefaultState)
{
    // A CHANNEL_LIST root holding a nested list, so the state must reject it by its type instead
    // of searching it for a list.
    juce::ValueTree wrongType (IDs::channelList);
    wrongType.setProperty (IDs::linkBands, true, nullptr);
    juce::ValueTree nestedList (IDs::channelList);
    nestedList.appendChild (makeChannelNode ("aa", "Channel", true), nullptr);
    wrongType.appendChild (nestedList, nullptr);

    const std::pair<const char*, juce::ValueTree> cases[] = {
        { "wrong type", wrongType },
        { "invalid tree", juce::ValueTree() },
    };

    for (const auto& [name, replacement] : cases)
    {
        SCOPED_TRACE (name);
        // Each case first sets a concreteType, linkBands, channels and a list property, so a full
        // reset is visible.
        tree.setProperty (IDs::concreteType, "Kept?", nullptr);
        state.setLinkBands (true);
        list().replaceChannels ({ true, false });
        listNode().setProperty ("listProperty", 1, nullptr);

        // Both replacements must leave exactly the fresh state's text.
        state.replaceState (replacement);

        EXPECT_EQ (state.toString(), header + "<PLUGIN_STATE linkBands=\"0\">\r\n  <CHANNEL_LIST/>\r\n</PLUGIN_STATE>\r\n");
        EXPECT_EQ (state.concreteType(), "");
        EXPECT_FALSE (state.linkBands());
        EXPECT_EQ (list().size(), 0);
    }
}

TEST_F (PluginStateFixture, ReplaceStateWithItsOwnNodeChangesNothing)
{
    list().replaceChannels ({ true, false });
    state.setLinkBands (true);
    // Delivered before the listener is added, so earlier notifications are not counted.
    deliverPendingMessages();

    CountingChangeListener onState;
    state.addChangeListener (&onState);
    const auto before = state.toString();

    // Replacing the state, the list and a channel each with its own node leaves the text unchanged
    // and sends the state's listener nothing.
    state.replaceState (tree);
    list().replaceState (listNode());
    list()[0]->replaceState (listNode().getChild (0));
    deliverPendingMessages();

    EXPECT_EQ (state.toString(), before);
    EXPECT_EQ (onState.calls, 0);
    state.removeChangeListener (&onState);
}

TEST_F (PluginStateFixture, AChannelKeepsItsIdThroughReplaceState)
{
    list().replaceChannels ({ false });
    auto& channel = *list()[0];
    const auto id = channel.id().toString();

    // The source carries id ffff; the channel keeps its own id but takes the source's flag.
    channel.replaceState (makeChannelNode ("ffff", "Channel", true));
    EXPECT_EQ (channel.toString(), header + "<CHANNEL id=\"" + id + "\" concreteType=\"Channel\"\r\n         isLFE=\"1\"/>\r\n");
    EXPECT_TRUE (channel.isLFE());
    EXPECT_EQ (channel.id().toString(), id);

    // Another type clears the properties; the id comes back and "isLFE" its default,
    // "concreteType" does not.
    channel.replaceState (juce::ValueTree (IDs::channelList));
    // The id is written back first and isLFE afterwards, so they appear in that order.
    EXPECT_EQ (channel.toString(), header + "<CHANNEL id=\"" + id + "\" isLFE=\"0\"/>\r\n");
    EXPECT_EQ (channel.concreteType(), "");
    EXPECT_EQ (list().size(), 1) << "the channel keeps its object";

    // The source holds only concreteType; after it is copied the id is added and isLFE gets its
    // default, which gives this attribute order.
    channel.replaceState (makeChannelNode ({}, "Channel", {}));
    EXPECT_EQ (channel.toString(), header + "<CHANNEL concreteType=\"Channel\" id=\"" + id + "\"\r\n         isLFE=\"0\"/>\r\n");
}

TEST_F (PluginStateFixture, AChannelWithoutAnIdGetsTheNullIdWrittenOnReplaceState)
{
    // Node 0 lacks an id property, and node 1 is later given one holding a void var, so both forms
    // of missing id are checked.
    juce::ValueTree restored (IDs::channelList);
    restored.appendChild (makeChannelNode ({}, "Channel", true), nullptr);
    restored.appendChild (makeChannelNode (juce::var(), "Channel", true), nullptr);
    list().replaceState (restored);
    listNode().getChild (1).setProperty (IDs::id, juce::var(), nullptr);

    for (int i = 0; i < 2; ++i)
    {
        auto& channel = *list()[i];
        EXPECT_TRUE (channel.id().isNull());

        // replaceState writes nullText as the id instead of taking the source's 1234.
        channel.replaceState (makeChannelNode ("1234", "Channel", false));
        EXPECT_EQ (listNode().getChild (i).getProperty (IDs::id).toString(), nullText);
        EXPECT_FALSE (channel.isLFE());
    }
}

TEST_F (PluginStateFixture, ListReplaceStateCopiesOrClearsPropertiesAndChildren)
{
    juce::ValueTree restored (IDs::channelList);
    restored.setProperty ("note", "kept", nullptr);
    restored.appendChild (makeChannelNode ("aa", "Channel", true), nullptr);
    list().replaceChannels ({ false, false, false });

    // List replaceState copies the source's own properties too, not only its channels.
    list().replaceState (restored);
    EXPECT_EQ (listNode().getProperty ("note").toString(), "kept");
    ASSERT_EQ (list().size(), 1);
    EXPECT_TRUE (list()[0]->isLFE());

    // A CHANNEL node is the wrong type for the list, so the list is cleared to an empty
    // CHANNEL_LIST.
    list().replaceState (juce::ValueTree (IDs::channel));
    EXPECT_EQ (list().toString(), header + "<CHANNEL_LIST/>\r\n");
    EXPECT_EQ (list().size(), 0);
}

TEST (PluginState, AStateBoundToAnInvalidTreeBehavesAsEmpty)
{
    // A default-constructed ValueTree is invalid; the state binds to it without creating anything.
    juce::ValueTree invalid;
    ValueTreePluginState state (invalid);
    auto& list = *state.channelList();

    EXPECT_FALSE (state.linkBands());
    // Both the state and its list serialise to an empty string.
    EXPECT_EQ (state.toString(), "");
    EXPECT_EQ (list.toString(), "");

    state.setLinkBands (true);
    EXPECT_TRUE (state.linkBands()) << "only the cached value changes";

    juce::ValueTree restored (IDs::pluginState);
    juce::ValueTree restoredList (IDs::channelList);
    restoredList.appendChild (makeChannelNode ("aa", "Channel", true), nullptr);
    restored.appendChild (restoredList, nullptr);
    // Replacing the state does not make it valid: the list stays empty, add returns null and
    // replaceChannels changes nothing.
    state.replaceState (restored);

    EXPECT_EQ (list.size(), 0);
    EXPECT_EQ (list.add (true), nullptr);
    list.replaceChannels ({ true, false });
    EXPECT_EQ (list.size(), 0);
    // The caller's tree is still invalid, so nothing was written into it.
    EXPECT_FALSE (invalid.isValid());
}

} // namespace
