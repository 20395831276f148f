/*
 * Fits a restored plug-in state's channel list to the channel count of the layout in force, then
 * installs the whole state. fittedFlags works out the resulting flags without touching any tree,
 * so callers on other threads can know them in advance.
 */
#include "core/PluginStateReplacingService.h"

#include "model/IDs.h"
#include "model/IPluginState.h"
#include "model/ValueTreeChannelList.h"

namespace brellis
{

PluginStateReplacingService::PluginStateReplacingService (IPluginState& state) : pluginState (state)
{
}

ChannelInfoList PluginStateReplacingService::fittedFlags (const std::vector<bool>& restored, const ChannelInfoList& layoutDefaults)
{
    auto flags = layoutDefaults;

    // Restored flags override the defaults position by position, up to the shorter of the two. For
    // example, defaults [F,F,F,T] with restored [T,F] give [T,F,F,T], and restored entries past
    // the layout's count are ignored.
    for (size_t i = 0; i < flags.size() && i < restored.size(); ++i)
        flags[i].isLFE = restored[i];

    return flags;
}

void PluginStateReplacingService::replaceState (juce::ValueTree newState, const ChannelInfoList& layoutDefaults)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto copy = newState.createCopy();
    const auto numChannels = static_cast<int> (layoutDefaults.size());

    // Fit the restored channels in a stand-alone list, then put that list in the copy.
    juce::ValueTree owner (IDs::channelList);
    {
        ValueTreeChannelList fitted (owner);

        auto restoredList = copy.getChildWithName (IDs::channelList);

        if (! restoredList.isValid())
        {
            restoredList = juce::ValueTree (IDs::channelList);
            // A state without a channel list still gets one, so the steps below always have a list
            // to fit and to remove.
            copy.appendChild (restoredList, nullptr);
        }

        fitted.replaceState (restoredList);

        // Pads from the layout's defaults at each index the restored list does not reach.
        while (fitted.size() < numChannels)
            fitted.add (layoutDefaults[static_cast<size_t> (fitted.size())].isLFE);

        auto fittedNode = owner.getChildWithName (IDs::channelList);

        while (fittedNode.getNumChildren() > 0 && fitted.size() > numChannels)
            fittedNode.removeChild (fittedNode.getNumChildren() - 1, nullptr);

        // The restored list is swapped for a copy of the fitted one, which ends up as the last
        // child of the copy.
        copy.removeChild (restoredList, nullptr);
        copy.appendChild (fittedNode.createCopy(), nullptr);
    }

    pluginState.replaceState (copy);
}

} // namespace brellis
