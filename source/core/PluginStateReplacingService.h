#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brellis
{

class IPluginState;

/** Installs a restored plug-in state, fitting its channel list to the channel count of
    the layout in force. */
class PluginStateReplacingService
{
public:
    explicit PluginStateReplacingService (IPluginState& pluginState);

    /** Message thread. The first restored LFE flags are applied in order; missing
        channels become non-LFE, surplus ones are dropped. */
    void replaceState (juce::ValueTree newState);

private:
    IPluginState& pluginState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginStateReplacingService)
};

} // namespace brellis
