/*
 * Implements the channel list operations that can be built from add, remove, size and indexing.
 */
#include "model/IChannelList.h"

namespace brellis
{

void IChannelList::addChannel (bool isLFE)
{
    add (isLFE);
}

void IChannelList::removeLast()
{
    remove (size() - 1);
}

void IChannelList::replaceChannels (const std::vector<bool>& isLFEs)
{
    const auto holdsTheseFlags = [&]
    {
        if (static_cast<size_t> (size()) != isLFEs.size())
            return false;

        for (int i = 0; i < size(); ++i)
            if ((*this)[i]->isLFE() != isLFEs[static_cast<size_t> (i)])
                return false;

        return true;
    };

    // Matching flags leave the channels and their ids untouched.
    if (holdsTheseFlags())
        return;

    // The size is taken before the loop because each removeLast shrinks it.
    const auto n = size();

    for (int i = 0; i < n; ++i)
        removeLast();

    for (const auto flag : isLFEs)
        add (flag);
}

} // namespace brellis
