#pragma once

#include "model/GeneratedInterfaces.h"

namespace brellis
{

/** One channel of the main bus: whether it bypasses the processing as an LFE channel. */
class IChannel : public IChannelGeneratedInterface
{
};

} // namespace brellis
