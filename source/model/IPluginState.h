#pragma once

#include "model/GeneratedInterfaces.h"
#include "model/IChannelList.h"

namespace brellis
{

/** The plug-in's settings that are not host parameters: the channel list and the
    "linkBands" flag. */
class IPluginState : public IPluginStateGeneratedInterface
{
};

} // namespace brellis
