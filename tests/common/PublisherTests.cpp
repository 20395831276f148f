/*
 * Tests Publisher, which hands each sent value to subscriber callbacks in subscription order, and
 * Subscription, whose cancel() or destruction stops delivery. Further tests change the subscriber
 * list from inside a send, let subscriptions outlive their publisher, and use
 * Delivery::messageThread, where values arrive through the message loop instead of inside send().
 * Also covered: MessageThreadPoster dropping queued work when destroyed, and ObservableValue
 * publishing every value given to set(), repeats included.
 */
#include "common/Publisher.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{

using brellis::Delivery;
using brellis::ObservableValue;
using brellis::Publisher;
using brellis::Subscription;

TEST (Publisher, DeliversInSubscriptionOrderUntilCancelled)
{
    Publisher<int> publisher;
    std::vector<std::pair<char, int>> received;

    auto a = publisher.subscribe ([&] (int v) { received.emplace_back ('a', v); });
    auto b = publisher.subscribe ([&] (int v) { received.emplace_back ('b', v); });

    publisher.send (1);
    a.cancel();
    publisher.send (2);
    {
        // The moved-to handle owns the subscription; its destruction at the closing brace is what
        // stops value 4.
        auto moved = std::move (b);
        publisher.send (3);
    } // destroying the subscription cancels it
    publisher.send (4);

    const std::vector<std::pair<char, int>> expected { { 'a', 1 }, { 'b', 1 }, { 'b', 2 }, { 'b', 3 } };
    EXPECT_EQ (received, expected);
    // Cancelled subscriptions no longer count, whether cancelled explicitly or by destruction.
    EXPECT_EQ (publisher.getNumSubscribers(), 0u);
}

TEST (Publisher, ChangesOfTheSubscriberListDuringASend)
{
    Publisher<int> publisher;
    std::vector<int> first, second, late;
    // Declared before the first lambda, which captures both by reference and assigns or cancels
    // them during a send.
    Subscription secondSubscription, lateSubscription;

    auto firstSubscription = publisher.subscribe ([&] (int v)
    {
        first.push_back (v);

        if (v == 1)
        {
            secondSubscription.cancel(); // cancelled before its turn: not called with 1
            // Added while 1 is being sent: late receives only 2.
            lateSubscription = publisher.subscribe ([&] (int w) { late.push_back (w); });
        }
    });
    secondSubscription = publisher.subscribe ([&] (int v) { second.push_back (v); });

    publisher.send (1);
    publisher.send (2);

    EXPECT_EQ (first, (std::vector<int> { 1, 2 }));
    EXPECT_TRUE (second.empty());
    EXPECT_EQ (late, (std::vector<int> { 2 })); // added during a send: only later values
}

TEST (Publisher, ASubscriberMayCancelItselfAndSubscriptionsMayOutliveThePublisher)
{
    Subscription self, outliving;
    int calls = 0;
    {
        Publisher<int> publisher;
        // Cancels itself inside its first call, so two sends leave calls at 1.
        self = publisher.subscribe ([&] (int) { ++calls; self.cancel(); });
        outliving = publisher.subscribe ([] (int) {});
        publisher.send (1);
        publisher.send (2);
    }
    EXPECT_EQ (calls, 1);
    outliving.cancel(); // the publisher is gone: nothing to do, no crash
    EXPECT_FALSE (outliving.isActive());
}

TEST (Publisher, MessageThreadDeliveryArrivesLaterAndIsDroppedOnceCancelled)
{
    Publisher<int> publisher;
    std::vector<int> delivered;

    auto subscription = publisher.subscribe ([&] (int v) { delivered.push_back (v); }, Delivery::messageThread);

    publisher.send (1);
    publisher.send (2);
    // Queued delivery: send() has returned but neither callback has run yet.
    EXPECT_TRUE (delivered.empty());

    tolvane::test::runMessageLoopUntil ([&] { return delivered.size() == 2; });
    EXPECT_EQ (delivered, (std::vector<int> { 1, 2 }));

    publisher.send (3);
    subscription.cancel(); // posted but not yet delivered
    // Gives the queued value 3 every chance to arrive, proving it was dropped rather than delayed.
    tolvane::test::pumpMessages (50);
    EXPECT_EQ (delivered, (std::vector<int> { 1, 2 }));
}

TEST (Publisher, PosterDropsWhatIsQueuedWhenItIsDestroyed)
{
    int calls = 0;
    {
        brellis::MessageThreadPoster poster;
        // This poster is destroyed before the loop runs, so its work never runs; only the 10
        // arrives and calls ends at 10, not 11.
        poster.post ([&] { ++calls; });
    }
    auto poster = std::make_unique<brellis::MessageThreadPoster>();
    poster->post ([&] { calls += 10; });

    tolvane::test::runMessageLoopUntil ([&] { return calls != 0; });
    EXPECT_EQ (calls, 10);
}

TEST (ObservableValue, PublishesEveryValueItIsGiven)
{
    ObservableValue<std::optional<int>> value;
    std::vector<std::optional<int>> seen;
    auto subscription = value.getPublisher().subscribe ([&] (const auto& v) { seen.push_back (v); });

    value.set (3);
    // Same value twice: both are published, with no equality check.
    value.set (3);
    value.set (std::nullopt);

    EXPECT_EQ (seen, (std::vector<std::optional<int>> { 3, 3, std::nullopt }));
    EXPECT_FALSE (value.get().has_value());
}

} // namespace
