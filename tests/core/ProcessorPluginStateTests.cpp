#include "core/PluginProcessor.h"
#include "model/IDs.h"

#include <gtest/gtest.h>

namespace
{

using namespace brellis;

TEST (ProcessorPluginState, AFreshProcessorHoldsLinkBandsOffAndOneChannelList)
{
    AudioPluginAudioProcessor processor;
    auto& state = processor.getPluginState();

    const auto tree = juce::ValueTree::fromXml (state.toString());
    ASSERT_TRUE (tree.hasType (IDs::pluginState));
    EXPECT_EQ (tree.getNumProperties(), 1);
    EXPECT_TRUE (tree.hasProperty (IDs::linkBands));
    EXPECT_FALSE ((bool) tree.getProperty (IDs::linkBands));
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_TRUE (tree.getChild (0).hasType (IDs::channelList));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);

    ASSERT_NE (state.channelList(), nullptr);
    EXPECT_EQ (state.channelList()->size(), 0);
}

} // namespace
