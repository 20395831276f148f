/*
 * Declares the property and node type names used in the state trees, each as an inline
 * juce::Identifier so every file shares one object per name.
 */
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brellis::IDs
{

// The macro is undefined after use so it does not leak into files that include this one.
#define BRELLIS_DECLARE_ID(name, text) inline const juce::Identifier name { text };

BRELLIS_DECLARE_ID (state, "STATE")
BRELLIS_DECLARE_ID (parameters, "PARAMETERS")
BRELLIS_DECLARE_ID (pluginState, "PLUGIN_STATE")
BRELLIS_DECLARE_ID (channelList, "CHANNEL_LIST")
BRELLIS_DECLARE_ID (channel, "CHANNEL")
BRELLIS_DECLARE_ID (id, "id")
BRELLIS_DECLARE_ID (concreteType, "concreteType")
BRELLIS_DECLARE_ID (isLFE, "isLFE")
BRELLIS_DECLARE_ID (linkBands, "linkBands")
BRELLIS_DECLARE_ID (showWidth, "showWidth")
BRELLIS_DECLARE_ID (pluginVersion, "pluginVersion")

#undef BRELLIS_DECLARE_ID

} // namespace brellis::IDs
