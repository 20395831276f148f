/*
 * Tests the editor-side models over a ValueTree-backed plug-in state. ObservablePluginState wraps
 * the state through a handle, hands out channel-list and channel models, and publishes willChange
 * through the message loop when its own object changes. Handles over a removed or destroyed object
 * become inert, and destruction guards let a handle die before or after its object on any thread.
 * Each fixture pumps away the change messages from its set-up, so the counters start from zero.
 */
#include "bridge/ObservableState.h"
#include "model/IDs.h"
#include "model/ValueTreePluginState.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace brellis;
using tolvane::test::pumpMessages;
using tolvane::test::runMessageLoopUntil;

namespace
{

/** A plug-in state with a channel list of the given flags, and its editor-side model. */
struct StateFixture
{
    explicit StateFixture (std::vector<bool> flags)
    {
        // Each flag is one channel, with true adding it as an LFE channel.
        for (auto isLFE : flags)
            state.channelList()->addChannel (isLFE);
        pumpMessages (10); // let the change messages of the set-up go by
    }

    IChannelList& list() { return *state.channelList(); }

    // Declaration order is construction order: the tree, then the state over it, then the model
    // over a wrapper of the state.
    juce::ValueTree tree { IDs::pluginState };
    ValueTreePluginState state { tree };
    ObservablePluginState model { std::make_shared<IPluginStateWrapper> (&state) };
};

struct Counter
{
    explicit Counter (ObservableObject& model)
        : subscription (model.willChange().subscribe ([this] (const ModelChange&) { ++calls; })) {}

    int calls = 0;
    Subscription subscription;
};

std::vector<bool> canChange (const ObservableChannelList& list)
{
    std::vector<bool> result;
    // Each index is asked separately, so canChangeIsLFE is checked on its own for every channel.
    for (int i = 0; i < list.size(); ++i)
        result.push_back (list.canChangeIsLFE (i));
    return result;
}

} // namespace

TEST (StateBridge, LFEToggleRuleKeepsTwoNormalChannels)
{
    StateFixture fixture ({ false, false, false, true });
    auto list = fixture.model.channelList();
    ASSERT_EQ (list->size(), 4);

    // With three normal channels, any one can turn LFE and still leave two normal, and the LFE can
    // turn normal.
    EXPECT_EQ (canChange (*list), (std::vector<bool> { true, true, true, true }));

    (*list)[0]->setIsLFE (true);
    // Now only channels 1 and 2 are normal. Neither may turn LFE, since that would leave one
    // normal channel; the two LFE channels may change.
    EXPECT_EQ (canChange (*list), (std::vector<bool> { true, false, false, true }));

    // Out-of-range indices on either side answer false rather than failing.
    EXPECT_FALSE (list->canChangeIsLFE (4));
    EXPECT_FALSE (list->canChangeIsLFE (-1));
}

TEST (StateBridge, ModelsPublishWillChangeForChangesOfTheirObject)
{
    StateFixture fixture ({ false, false });
    auto list = fixture.model.channelList();
    auto channel = (*list)[1];
    auto otherChannel = (*list)[0];
    Counter stateChanges (fixture.model), listChanges (*list), channelChanges (*channel), otherChannelChanges (*otherChannel);

    channel->setIsLFE (true);
    EXPECT_TRUE (channel->isLFE());
    // One channel change reaches the channel, the list and the state models. The extra pumping
    // then shows the channel got it exactly once and its neighbour never did.
    runMessageLoopUntil ([&] { return channelChanges.calls > 0 && listChanges.calls > 0 && stateChanges.calls > 0; });
    pumpMessages (20);
    EXPECT_EQ (channelChanges.calls, 1);
    EXPECT_EQ (otherChannelChanges.calls, 0);

    fixture.model.setLinkBands (! fixture.model.linkBands());
    list->add (false);
    EXPECT_EQ (list->size(), 3);
    runMessageLoopUntil ([&] { return stateChanges.calls > 1; });
    // The list model's add writes through to the underlying state.
    EXPECT_EQ (fixture.list().size(), 3);
}

TEST (StateBridge, AModelDestroyedWithAChangePendingIsNotCalled)
{
    StateFixture fixture ({ false, false });
    auto channelModel = (*fixture.model.channelList())[0];
    int calls = 0;
    auto subscription = channelModel->willChange().subscribe ([&] (const ModelChange&) { ++calls; });

    channelModel->setIsLFE (true);
    // The change is pending in the message queue when the last reference to the model is dropped.
    channelModel.reset();
    pumpMessages (50);

    EXPECT_EQ (calls, 0);
}

TEST (StateBridge, HandlesOfARemovedChannelDoNothing)
{
    StateFixture fixture ({ false, false, true });
    auto listHandle = std::make_shared<IChannelListWrapper> (&fixture.list());
    auto channelHandle = listHandle->at (2);
    // The handle and the model are built from separate at(2) calls on the same channel, the LFE
    // one that removeLast takes away.
    auto channelModel = std::make_shared<ObservableChannel> (listHandle->at (2));
    DestructionListenerHandle extra;
    int destructionCalls = 0;
    extra.setCallback ([&] { ++destructionCalls; });
    channelHandle->addDestructionListener (extra);

    fixture.list().removeLast();

    // Removing the channel fires the extra destruction listener once. After that every handle call
    // does nothing and returns defaults.
    EXPECT_EQ (destructionCalls, 1);
    EXPECT_FALSE (channelHandle->isInternalAvailable());
    EXPECT_FALSE (channelHandle->isLFE());
    channelHandle->setIsLFE (true);
    ChangeListenerHandle listener;
    channelHandle->addChangeListener (listener);
    channelHandle->removeChangeListener (listener);
    channelHandle->removeDestructionListener (extra);
    EXPECT_EQ (channelHandle->toString(), juce::String());

    EXPECT_FALSE (channelModel->isLFE());
    channelModel.reset(); // removes nothing from the dead channel
    pumpMessages (20);
}

TEST (StateBridge, RemovalOffTheMessageThreadIsIgnored)
{
    StateFixture fixture ({ false, false });
    auto handle = std::make_shared<IPluginStateWrapper> (&fixture.state);
    ChangeListenerHandle listener;
    int calls = 0;
    listener.setChangeListenerCallback ([&] (JuceChangeBroadcasterWrapper& source)
    {
        EXPECT_NE (source.getInternalPtr(), nullptr);
        ++calls;
    });
    handle->addChangeListener (listener);

    // Removal from another thread is ignored, so the listener stays registered and still gets the
    // next change.
    std::thread ([&] { handle->removeChangeListener (listener); }).join();

    fixture.state.setLinkBands (! fixture.state.linkBands());
    runMessageLoopUntil ([&] { return calls == 1; });

    // The same removal on the message thread takes effect, so the second toggle adds no call.
    handle->removeChangeListener (listener);
    fixture.state.setLinkBands (! fixture.state.linkBands());
    pumpMessages (30);
    EXPECT_EQ (calls, 1);
}

TEST (StateBridge, AGuardedHandleMayDieBeforeOrAfterItsObjectOnAnyThread)
{
    // Both runs destroy the first handle before its broadcaster, once here and once on another
    // thread.
    for (const bool handleDiesOffMessageThread : { false, true })
    {
        SCOPED_TRACE (handleDiesOffMessageThread);
        auto broadcaster = std::make_unique<DestructionBroadcaster>();
        auto first = std::make_unique<JuceDestructionBroadcasterWrapper> (broadcaster.get());
        auto second = std::make_unique<JuceDestructionBroadcasterWrapper> (broadcaster.get());

        if (handleDiesOffMessageThread)
            std::thread ([&] { first.reset(); }).join();
        else
            first.reset();

        broadcaster.reset(); // calls only the guard of the handle still alive
        EXPECT_FALSE (second->isInternalAvailable());
    }
}
