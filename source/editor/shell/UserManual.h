#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace brellis
{

/** The product's user manual, an HTML page installed with the plug-ins: inside the VST3
    bundle (Contents/Resources/manual), inside the LV2 bundle (manual) and beside the
    Standalone app (manual, or share/doc/tolvane/manual for an app in a bin folder). */
struct UserManual
{
    static constexpr const char* folderName = "manual";
    static constexpr const char* pageName = "index.html";

    /** Where the manual may be for the binary that holds this code, in the order looked at. */
    static std::vector<juce::File> candidates (const juce::File& binary);

    /** The first candidate that exists. */
    static std::optional<juce::File> locate (const juce::File& binary);

    /** The binary (plug-in library or app) that holds this code. */
    static juce::File thisBinary();

    /** Opens the manual in the default browser. False when there is no manual or no way
        to start a browser; nothing else happens then. */
    static bool open();
};

} // namespace brellis
