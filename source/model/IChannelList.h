#pragma once

#include "model/GeneratedInterfaces.h"
#include "model/IChannel.h"

namespace brellis
{

/** The channels of the main bus, in buffer order. */
class IChannelList : public IChannelListGeneratedInterface
{
public:
    /** Adds a channel and discards it. */
    void addChannel (bool isLFE) override;

    /** Removes the last channel; does nothing on an empty list. */
    void removeLast() override;

    /** Leaves the list alone when it already holds exactly these flags; otherwise
        removes every channel and adds fresh ones (with new ids) for the flags. */
    void replaceChannels (const std::vector<bool>& isLFEs) override;
};

} // namespace brellis
