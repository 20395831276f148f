/*
 * Tests how the processor derives a per-channel LFE flag list from its bus layout, which bus
 * layouts it accepts, and when changes renew its signal path. RunningProcessor, from the test
 * support, wraps a processor; after each change a test calls settle() before reading flags() or
 * renewals(). User flag choices must survive a repeat of the same layout and reset to the defaults
 * on a different one. A renewal is expected once per real flag change or new layout, never for a
 * change that comes back to equal flags.
 */
#include "support/RunningProcessor.h"

namespace
{

using namespace tolvane::test;
using Set = juce::AudioChannelSet;
using brellis::AudioPluginAudioProcessor;

// Takes each entry's isLFE in list order, so a derived list compares directly with a vector of
// bools.
std::vector<bool> flagsOf (const brellis::ChannelInfoList& list)
{
    std::vector<bool> flags;
    for (const auto& info : list)
        flags.push_back (info.isLFE);
    return flags;
}

TEST (ChannelLayouts, DefaultLfeFlagsFollowTheChannelTypes)
{
    // Holds both LFE channel types, to show LFE2 is flagged as well as LFE.
    const auto lfeAndLfe2 = Set::channelSetWithChannels ({ Set::left, Set::right, Set::LFE, Set::LFE2 });

    struct Case
    {
        const char* name;
        Set set;
        std::vector<bool> flags;
    };

    // In the framework's 5.1 and 7.1 channel orders the LFE sits at index 3, hence the single true
    // there.
    const Case cases[] = {
        { "stereo", Set::stereo(), { false, false } },
        { "mono", Set::mono(), { false } },
        { "5.1", Set::create5point1(), { false, false, false, true, false, false } },
        { "7.1", Set::create7point1(), { false, false, false, true, false, false, false, false } },
        { "LFE and LFE2", lfeAndLfe2, { false, false, true, true } },
    };

    for (const auto& c : cases)
    {
        // Checks the static derivation first, then that a running processor holds the same flags.
        EXPECT_EQ (flagsOf (AudioPluginAudioProcessor::getChannelInfoListOf (busesLayout (c.set))), c.flags) << c.name;

        RunningProcessor running (c.set);
        running.settle();
        EXPECT_EQ (running.flags(), c.flags) << c.name;
    }

    // A default, empty layout yields an empty list.
    EXPECT_TRUE (AudioPluginAudioProcessor::getChannelInfoListOf ({}).empty());
}

TEST (ChannelLayouts, AcceptsEqualNonEmptyMainBusesAndRefusesTheRestUnchanged)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        bool accepted;
    };

    // Accepted only when input and output are equal and enabled; 24 discrete channels are still
    // accepted.
    const Case cases[] = { { "stereo", Set::stereo(), Set::stereo(), true },
                           { "mono", Set::mono(), Set::mono(), true },
                           { "5.1", Set::create5point1(), Set::create5point1(), true },
                           { "7.1.4", Set::create7point1point4(), Set::create7point1point4(), true },
                           { "24 discrete", Set::discreteChannels (24), Set::discreteChannels (24), true },
                           { "mono in, stereo out", Set::mono(), Set::stereo(), false },
                           { "5.1 in, stereo out", Set::create5point1(), Set::stereo(), false },
                           { "both disabled", Set::disabled(), Set::disabled(), false } };

    for (const auto& c : cases)
    {
        AudioPluginAudioProcessor processor;
        EXPECT_EQ (processor.checkBusesLayoutSupported (busesLayout (c.in, c.out)), c.accepted) << c.name;
        EXPECT_EQ (processor.setBusesLayout (busesLayout (c.in, c.out)), c.accepted) << c.name;
        // A refused layout leaves the processor's starting layout of 2 input channels in place.
        EXPECT_EQ (processor.getMainBusNumInputChannels(), c.accepted ? c.in.size() : 2) << c.name; // refused: as it was
    }
}

TEST (ChannelLayouts, UserChoicesSurviveTheSameLayoutAndResetOnANewOne)
{
    RunningProcessor running (Set::create5point1());
    running.settle();

    // Marks the first channel, normally not LFE, as LFE.
    running.setFlag (0, true);
    running.settle();
    const auto chosen = running.flags();
    EXPECT_TRUE (chosen[0]);

    // Reapplying the identical 5.1 layout must keep the user's choice.
    EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create5point1())));
    running.settle();
    EXPECT_EQ (running.flags(), chosen);

    EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create7point1())));
    // As a host would, prepare after a layout change, then wait for the rebuild.
    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    running.settle();
    // The new 7.1 layout drops the earlier choice: only index 3 is flagged.
    EXPECT_EQ (running.flags(), (std::vector<bool> { false, false, false, true, false, false, false, false }));
}

TEST (ChannelLayouts, EachFlagChangeRenewsOnceAndACancelledChangeNotAtAll)
{
    RunningProcessor running (Set::create5point1());
    running.settle();
    const auto before = running.renewals();

    running.setFlag (0, true);
    running.settle();
    // One flag change gives exactly one renewal.
    EXPECT_EQ (running.renewals(), before + 1);
    // A renewal rebuilds the main processor with the same 6 input channels, whatever the flags.
    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getTotalNumInputChannels(), 6);

    // Changed and changed back before the change message arrives: nothing to renew.
    running.setFlag (1, true);
    // Reverted before any message is pumped, so the settled flags equal the renewed ones.
    running.setFlag (1, false);
    pumpMessages (50);
    running.settle();
    EXPECT_EQ (running.renewals(), before + 1);

    // The same flags with new ids: nothing to renew either.
    running.processor.getPluginState().channelList()->replaceChannels ({ false, false, false, false, false, false });
    // Ends on flags equal to those last renewed, so the count must not move.
    running.processor.getPluginState().channelList()->replaceChannels ({ true, false, false, true, false, false });
    running.settle();
    EXPECT_EQ (running.renewals(), before + 1);
}

TEST (ChannelLayouts, ANewLayoutWithTheSameFlagsStillRenewsTheSignalPath)
{
    RunningProcessor running;
    running.settle();
    const auto before = running.renewals();

    // Two discrete channels: same count, same (absent) LFE positions as stereo.
    ASSERT_TRUE (running.processor.setBusesLayout (busesLayout (Set::discreteChannels (2))));
    // Same sequence as a host: apply the layout, then prepare.
    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    running.settle();

    // Flags are unchanged (two entries, none LFE), yet the new layout alone must renew.
    EXPECT_EQ (running.renewals(), before + 1);
    // The renewed main processor takes the outer processor's layout, discrete channels included.
    EXPECT_EQ (running.processor.getSignalPath().getMainProcessor()->getBusesLayout(),
               running.processor.getBusesLayout());
}

TEST (ChannelLayouts, LayoutAppliedOffTheMessageThreadEditsTheListOnTheMessageThread)
{
    RunningProcessor running;
    running.settle();

    // A host thread applies the layout while the message thread is idle in join().
    std::thread host ([&] { EXPECT_TRUE (running.processor.setBusesLayout (busesLayout (Set::create5point1()))); });
    host.join();

    EXPECT_EQ (running.flags().size(), 2u) << "the list is only edited on the message thread";
    // The layout change is pending until the message thread handles it.
    EXPECT_FALSE (running.processor.isSignalPathSettled());

    // Preparing and settling on the message thread lets the list take the 5.1 defaults.
    running.processor.prepareToPlay (RunningProcessor::sampleRate, RunningProcessor::blockSize);
    running.settle();
    EXPECT_EQ (running.flags(), (std::vector<bool> { false, false, false, true, false, false }));
}

} // namespace
