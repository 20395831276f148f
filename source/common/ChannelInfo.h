#pragma once

#include <vector>

namespace brellis
{

/** One channel of the main bus: whether it is an LFE channel that bypasses the processing. */
struct ChannelInfo
{
    bool isLFE = false;

    friend bool operator== (const ChannelInfo&, const ChannelInfo&) = default;
};

/** One entry per channel of the main bus, in audio-buffer order. */
using ChannelInfoList = std::vector<ChannelInfo>;

} // namespace brellis
