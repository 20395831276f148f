/*
 * Checks that a freshly constructed processor's plugin state holds only the linkBands property,
 * set false, and a channel list filled from the initial stereo layout, with two non-LFE channels.
 */
#include "core/PluginProcessor.h"
#include "model/IDs.h"

#include <gtest/gtest.h>

namespace
{

using namespace brellis;

TEST (ProcessorPluginState, AFreshProcessorHoldsLinkBandsOffAndTheStereoChannelList)
{
    AudioPluginAudioProcessor processor;
    auto& state = processor.getPluginState();

    // Reading the state back through its XML text checks the serialised form rather than the live
    // objects.
    const auto tree = juce::ValueTree::fromXml (state.toString());
    ASSERT_TRUE (tree.hasType (IDs::pluginState));
    // Only one property may be present, so any stray property added at construction fails this
    // check.
    EXPECT_EQ (tree.getNumProperties(), 1);
    EXPECT_TRUE (tree.hasProperty (IDs::linkBands));
    EXPECT_FALSE ((bool) tree.getProperty (IDs::linkBands));
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType (IDs::channelList));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 2);

    // The initial stereo layout has filled the list: two channels, neither of them LFE.
    ASSERT_NE (state.channelList(), nullptr);
    ASSERT_EQ (state.channelList()->size(), 2);
    EXPECT_FALSE ((*state.channelList())[0]->isLFE());
    EXPECT_FALSE ((*state.channelList())[1]->isLFE());
}

} // namespace
