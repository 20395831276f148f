// The bounds-checked tree reader, for the VST3 client's reading of the section it adds to
// every saved state (see cmake/TolvaneVst3StateGuard.cmake).

#include "model/ValueTreeBlobReader.h"

juce::ValueTree tolvaneReadStateTree (const void* data, unsigned long numBytes)
{
    return brellis::ValueTreeBlobReader::read (data, static_cast<size_t> (numBytes));
}
