/*
 * Checks how ValueTreePluginState, its channel list and its channels report changes. Edits are
 * gathered into asynchronous change callbacks, and writes that leave a value unchanged are
 * skipped. Messages still pending for a destroyed object are dropped, and destruction is announced
 * from the innermost object outward. The fixture binds a state to a fresh tree, makes three
 * channels and flushes the message queue, so setup notifications never reach a test's counters.
 * Each test removes its listeners before they go out of scope, because the listeners are locals
 * that die before the fixture's state.
 */
#include "ModelTestSupport.h"

#include "model/IDs.h"
#include "model/ValueTreePluginState.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace brellis;
using tolvane::test::CountingChangeListener;
using tolvane::test::deliverPendingMessages;
using tolvane::test::NamedDestructionListener;

/** Counts every value-tree event that reaches a node's listeners. */
struct TreeEventCounter : juce::ValueTree::Listener
{
    // Every overridden callback adds to the same total, so any property, child or order event
    // counts, including events from nodes below the one listened to.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++events; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++events; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++events; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++events; }
    int events = 0;
};

// After construction the list holds three channels, and only channel 2 has its LFE flag set.
struct StateFixture : testing::Test
{
    StateFixture()
    {
        list().replaceChannels ({ false, false, true });
        // Flushes the queue so the notifications from replaceChannels are delivered before any
        // test attaches a counter.
        deliverPendingMessages();
    }

    IChannelList& list() { return *state.channelList(); }
    IChannel& channel (int i) { return *list()[i]; }

    // The tree is declared before the state because members are built in declaration order, and
    // the state binds to the tree when it is constructed.
    juce::ValueTree tree { IDs::pluginState };
    ValueTreePluginState state { tree };
};

TEST_F (StateFixture, ABurstOfEditsGivesOneCallbackPerListenerAfterTheLastEdit)
{
    CountingChangeListener first, second;
    bool valueSeenInCallback = false;
    // Reads linkBands inside the callback, so the test can see which value the state holds when
    // the single coalesced callback finally runs.
    first.onChange = [&] { valueSeenInCallback = state.linkBands(); };
    state.addChangeListener (&first);
    state.addChangeListener (&second);

    // These ten writes alternate true and false; the extra write below leaves true as the last
    // value.
    for (int i = 0; i < 10; ++i)
        state.setLinkBands (i % 2 == 0);

    state.setLinkBands (true);
    EXPECT_EQ (first.calls, 0) << "change messages are asynchronous";

    deliverPendingMessages();
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_TRUE (valueSeenInCallback);

    // After removal, one more edit reaches only the second listener, so first stays at 1 and
    // second goes to 2.
    state.removeChangeListener (&first);
    state.setLinkBands (false);
    deliverPendingMessages();
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 2);

    state.removeChangeListener (&second);
}

TEST_F (StateFixture, AChannelEditReachesTheChannelTheListAndTheStateOnceEach)
{
    CountingChangeListener onChannel, onOtherChannel, onList, onState;
    channel (1).addChangeListener (&onChannel);
    channel (0).addChangeListener (&onOtherChannel);
    list().addChangeListener (&onList);
    state.addChangeListener (&onState);

    // The three toggles end at true, which differs from the fixture's false, so each level still
    // owes exactly one callback.
    channel (1).setIsLFE (true);
    channel (1).setIsLFE (false);
    channel (1).setIsLFE (true);
    deliverPendingMessages();

    EXPECT_EQ (onChannel.calls, 1);
    EXPECT_EQ (onOtherChannel.calls, 0);
    EXPECT_EQ (onList.calls, 1);
    EXPECT_EQ (onState.calls, 1);

    channel (1).removeChangeListener (&onChannel);
    channel (0).removeChangeListener (&onOtherChannel);
    list().removeChangeListener (&onList);
    state.removeChangeListener (&onState);
}

TEST_F (StateFixture, WritingTheValueAPropertyAlreadyHoldsWritesAndBroadcastsNothing)
{
    CountingChangeListener onState;
    TreeEventCounter treeEvents;
    tree.addListener (&treeEvents);
    state.addChangeListener (&onState);

    // Each write matches a value the state already holds (channel 2 is LFE, channel 0 is not), so
    // zero tree events shows nothing was written at all.
    state.setLinkBands (false);
    channel (2).setIsLFE (true);
    channel (0).setIsLFE (false);
    deliverPendingMessages();

    EXPECT_EQ (treeEvents.events, 0);
    EXPECT_EQ (onState.calls, 0);

    state.removeChangeListener (&onState);
    tree.removeListener (&treeEvents);
}

TEST_F (StateFixture, ReplacingEveryChannelGivesOneCallback)
{
    CountingChangeListener onList;
    list().addChangeListener (&onList);

    list().replaceChannels ({ true, false, false, false, false, false });
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 1);

    // Copies the channel list so it can be restored after removeAll; removal and restore happen
    // before one flush, so together they give only the second callback.
    auto saved = tree.getChildWithName (IDs::channelList).createCopy();
    list().removeAll();
    list().replaceState (saved);
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 2);
    EXPECT_EQ (list().size(), 6);

    list().removeChangeListener (&onList);
}

TEST (StateChangeMessages, APendingMessageOfADestroyedObjectNeverArrives)
{
    juce::ValueTree tree (IDs::pluginState);
    auto state = std::make_unique<ValueTreePluginState> (tree);
    state->channelList()->replaceChannels ({ false, false });
    deliverPendingMessages();

    CountingChangeListener onChannel, onList, onState;
    state->channelList()->operator[] (1)->addChangeListener (&onChannel);
    state->channelList()->addChangeListener (&onList);
    state->addChangeListener (&onState);

    // The channel's message is pending when its node is removed and it dies.
    state->channelList()->operator[] (1)->setIsLFE (true);
    // Removes channel 1 while its own message is still pending; the list and the state still get
    // one callback each.
    state->channelList()->removeLast();
    deliverPendingMessages();
    EXPECT_EQ (onChannel.calls, 0);
    EXPECT_EQ (onList.calls, 1);
    EXPECT_EQ (onState.calls, 1);

    // The state's and the list's messages are pending when the state dies.
    state->setLinkBands (true);
    // Destroys the state and its list with messages pending for both, so neither count may grow.
    state.reset();
    deliverPendingMessages();
    EXPECT_EQ (onList.calls, 1);
    EXPECT_EQ (onState.calls, 1);
}

TEST (StateChangeMessages, ObjectsAnnounceTheirDestructionInsideOut)
{
    std::vector<std::string> log;
    NamedDestructionListener stateGone ("state", log), listGone ("list", log),
        channel0Gone ("channel 0", log), channel1Gone ("channel 1", log), channel2Gone ("channel 2", log);

    juce::ValueTree tree (IDs::pluginState);
    auto state = std::make_unique<ValueTreePluginState> (tree);
    auto& list = *state->channelList();
    list.replaceChannels ({ false, false, false });

    state->addDestructionListener (&stateGone);
    list.addDestructionListener (&listGone);
    list[0]->addDestructionListener (&channel0Gone);
    list[1]->addDestructionListener (&channel1Gone);
    list[2]->addDestructionListener (&channel2Gone);

    // Removing one channel announces only that channel; its siblings, the list and the state stay
    // alive.
    list.remove (1);
    EXPECT_EQ (log, (std::vector<std::string> { "channel 1" }));

    log.clear();
    // Destroying the state announces the remaining channels last to first, then the list, then the
    // state.
    state.reset();
    EXPECT_EQ (log, (std::vector<std::string> { "channel 2", "channel 0", "list", "state" }));

    // The tree itself survives the objects bound to it.
    EXPECT_EQ (tree.getChildWithName (IDs::channelList).getNumChildren(), 2);
}

} // namespace
