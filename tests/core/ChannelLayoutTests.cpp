#include "RunningProcessor.h"

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;
using brellis::AudioPluginAudioProcessor;

std::vector<bool> flagsOf (const brellis::ChannelInfoList& list)
{
    std::vector<bool> flags;
    for (const auto& info : list)
        flags.push_back (info.isLFE);
    return flags;
}

TEST (ChannelLayouts, DefaultLfeFlagsFollowTheChannelTypes)
{
    const auto lfeAndLfe2 = Set::channelSetWithChannels ({ Set::left, Set::right, Set::LFE, Set::LFE2 });

    struct Case
    {
        const char* name;
        Set set;
        std::vector<bool> flags;
    };

    const Case cases[] = {
        { "stereo", Set::stereo(), { false, false } },
        { "mono", Set::mono(), { false } },
        { "5.1", Set::create5point1(), { false, false, false, true, false, false } },
        { "7.1", Set::create7point1(), { false, false, false, true, false, false, false, false } },
        { "LFE and LFE2", lfeAndLfe2, { false, false, true, true } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (flagsOf (AudioPluginAudioProcessor::getChannelInfoListOf (busesLayout (c.set))), c.flags) << c.name;

        RunningProcessor running (c.set);
        ASSERT_TRUE (running.settle()) << c.name;
        EXPECT_EQ (running.flags(), c.flags) << c.name;
    }

    EXPECT_TRUE (AudioPluginAudioProcessor::getChannelInfoListOf ({}).empty());
}

TEST (ChannelLayouts, RefusesUnequalOrEmptyMainBuses)
{
    AudioPluginAudioProcessor processor;

    EXPECT_FALSE (processor.setBusesLayout (busesLayout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.setBusesLayout (busesLayout (Set::create5point1(), Set::stereo())));
    EXPECT_FALSE (processor.setBusesLayout (busesLayout (Set::disabled(), Set::disabled())));
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_TRUE (processor.checkBusesLayoutSupported (busesLayout (Set::create7point1point4())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (busesLayout (Set::discreteChannels (24))));
}

TEST (ChannelLayouts, UserChoicesSurviveTheSameLayoutAndResetOnANewOne)
{
    RunningProcessor running (Set::create5point1());
    ASSERT_TRUE (running.settle());

    running.setFlag (0, true);
    ASSERT_TRUE (running.settle());
    const auto chosen = running.flags();
    EXPECT_TRUE (chosen[0]);

    EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create5point1())));
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.flags(), chosen);

    EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create7point1())));
    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.flags(), (std::vector<bool> { false, false, false, true, false, false, false, false }));
}

TEST (ChannelLayouts, EachFlagChangeRenewsOnceAndACancelledChangeNotAtAll)
{
    RunningProcessor running (Set::create5point1());
    ASSERT_TRUE (running.settle());
    const auto before = running.renewals();

    running.setFlag (0, true);
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.renewals(), before + 1);
    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getTotalNumInputChannels(), 6);

    // Changed and changed back before the change message arrives: nothing to renew.
    running.setFlag (1, true);
    running.setFlag (1, false);
    pumpMessages (50);
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.renewals(), before + 1);

    // The same flags with new ids: nothing to renew either.
    running.processor.getPluginState().channelList()->replaceChannels ({ false, false, false, false, false, false });
    running.processor.getPluginState().channelList()->replaceChannels ({ true, false, false, true, false, false });
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.renewals(), before + 1);
}

TEST (ChannelLayouts, ANewLayoutWithTheSameFlagsStillRenewsTheSignalPath)
{
    RunningProcessor running;
    ASSERT_TRUE (running.settle());
    const auto before = running.renewals();

    // Two discrete channels: same count, same (absent) LFE positions as stereo.
    ASSERT_TRUE (running.processor.setBusesLayout (busesLayout (Set::discreteChannels (2))));
    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    ASSERT_TRUE (running.settle());

    EXPECT_EQ (running.renewals(), before + 1);
    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getBusesLayout(),
               running.processor.getBusesLayout());
}

TEST (ChannelLayouts, LayoutAppliedOffTheMessageThreadEditsTheListOnTheMessageThread)
{
    RunningProcessor running;
    ASSERT_TRUE (running.settle());

    std::thread host ([&] { EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create5point1()))); });
    host.join();

    EXPECT_EQ (running.flags().size(), 2u) << "the list is only edited on the message thread";
    EXPECT_FALSE (running.processor.isSignalPathSettled());

    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    ASSERT_TRUE (running.settle());
    EXPECT_EQ (running.flags(), (std::vector<bool> { false, false, false, true, false, false }));
}

} // namespace
