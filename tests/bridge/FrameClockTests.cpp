#include "bridge/DisplayRefreshTimer.h"
#include "bridge/TapReaderAutoUpdater.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

using brellis::DisplayRefreshTimer;
using brellis::TapReaderAutoUpdater;

TEST (DisplayRefreshTimer, CallsBackOffTheMessageThreadUntilDestroyed)
{
    std::atomic<int> calls { 0 };
    std::atomic<bool> onMessageThread { false };

    auto timer = std::make_unique<DisplayRefreshTimer> ([&]
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMessageThread = true;
        ++calls;
    });

    tolvane::test::runMessageLoopUntil ([&] { return calls >= 3; });
    timer.reset();
    const auto callsAtStop = calls.load();
    juce::Thread::sleep (60);

    EXPECT_FALSE (onMessageThread);
    EXPECT_EQ (calls.load(), callsAtStop);
}

struct FakeReader
{
    void update (int minimum)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        log.push_back ({ name, minimum });
    }

    char name;
    std::vector<std::pair<char, int>>& log;
};

TEST (TapReaderAutoUpdater, UpdatesTheReadersInOrderOnTheMessageThreadUntilDestroyed)
{
    std::vector<std::pair<char, int>> log;
    FakeReader input { 'i', log }, output { 'o', log };

    auto updater = std::make_unique<TapReaderAutoUpdater<FakeReader>> (std::vector<FakeReader*> { &input, &output });
    tolvane::test::runMessageLoopUntil ([&] { return log.size() >= 6; });

    for (std::size_t i = 0; i < log.size(); ++i)
    {
        EXPECT_EQ (log[i].first, i % 2 == 0 ? 'i' : 'o');
        EXPECT_EQ (log[i].second, 1024);
    }

    // Let refreshes be posted without running them, then destroy the updater: the posts
    // must find it gone. A second refresh timer, started after the updater's, stands for
    // its progress: once it has ticked three times, the updater's timer has ticked too.
    std::atomic<int> witnessTicks { 0 };
    {
        DisplayRefreshTimer witness ([&] { ++witnessTicks; });

        while (witnessTicks < 3)
            juce::Thread::sleep (1);
    }

    updater.reset();
    const auto updatesAtStop = log.size();
    tolvane::test::pumpMessages (60);
    EXPECT_EQ (log.size(), updatesAtStop);
}

} // namespace
