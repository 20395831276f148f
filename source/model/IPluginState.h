#pragma once

#include "model/GeneratedInterfaces.h"
#include "model/IChannelList.h"

namespace brellis
{

/** The plug-in's settings that are not host parameters: the channel list, the
    "linkBands" flag and whether the spectrum shows the width curve ("showWidth"). */
class IPluginState : public IPluginStateGeneratedInterface
{
};

} // namespace brellis
