#pragma once

#include "common/ChannelInfo.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brellis
{

class IPluginState;

/** Installs a restored plug-in state, fitting its channel list to the layout in force. */
class PluginStateReplacingService
{
public:
    explicit PluginStateReplacingService (IPluginState& pluginState);

    /** Message thread. The restored channels are applied in order, one per entry of the
        layout's default flags; channels the restored list does not cover take the
        layout's default (an LFE position stays LFE), surplus ones are dropped. */
    void replaceState (juce::ValueTree newState, const ChannelInfoList& layoutDefaults);

    /** The flags a restored list gives on a layout with these defaults. */
    static ChannelInfoList fittedFlags (const std::vector<bool>& restored, const ChannelInfoList& layoutDefaults);

private:
    IPluginState& pluginState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStateReplacingService)
};

} // namespace brellis
