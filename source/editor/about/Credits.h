#pragma once

#include <juce_core/juce_core.h>

namespace brellis
{

/** The maker's notices and the developers' names, as the AUTHORS file lists them:
    "Notice: ..." and "Developer: ..." lines, in order; blank lines, comments (#) and
    other lines are skipped. */
struct Credits
{
    juce::StringArray notices;
    juce::StringArray developers;

    static Credits parse (const juce::String& authorsText);

    /** The product's credits, from the AUTHORS file the build read. */
    static const Credits& product();
};

} // namespace brellis
