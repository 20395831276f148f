#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace brellis
{

/** Reads a value tree from the framework's binary form (what juce::ValueTree::writeToStream
    writes) without ever reading past the data, allocating for counts the data cannot hold,
    or recursing without bound.

    On well-formed data it builds the same tree as juce::ValueTree::readFromData. Data
    that simply ends early gives the tree read so far, as the framework's reader does.
    Data that cannot have been written by the framework (a malformed number, nesting
    deeper than any session holds) gives an invalid tree. */
class ValueTreeBlobReader
{
public:
    static constexpr int maxDepth = 32;

    static juce::ValueTree read (const void* data, size_t numBytes);

private:
    ValueTreeBlobReader (const void* data, size_t numBytes) noexcept;

    juce::ValueTree readTree (int depth);
    juce::var readVar (int depth);
    bool readCompressedInt (int& result);
    juce::String readString();
    juce::String textFrom (const juce::uint8* start, size_t length);
    int readByte() noexcept;
    size_t remaining() const noexcept { return size - position; }

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
    bool malformed = false;
};

} // namespace brellis
