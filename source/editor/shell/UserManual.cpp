/*
 * Finds the manual page by checking three places relative to the binary's folder, in a fixed
 * order. The first one that exists is opened in the default browser.
 */
#include "editor/shell/UserManual.h"

namespace brellis
{

std::vector<juce::File> UserManual::candidates (const juce::File& binary)
{
    const auto folder = binary.getParentDirectory();

    // These are: a Resources sibling of the binary's folder (the bundle layout), a manual folder
    // beside the binary, and share/doc/tolvane beside the folder (the layout for an app in a bin
    // folder).
    return { folder.getSiblingFile ("Resources").getChildFile (folderName).getChildFile (pageName),
             folder.getChildFile (folderName).getChildFile (pageName),
             folder.getSiblingFile ("share").getChildFile ("doc").getChildFile ("tolvane").getChildFile (folderName).getChildFile (pageName) };
}

std::optional<juce::File> UserManual::locate (const juce::File& binary)
{
    for (const auto& candidate : candidates (binary))
        if (candidate.existsAsFile())
            return candidate;

    return std::nullopt;
}

juce::File UserManual::thisBinary()
{
    // JUCE finds the shared object that contains this code (the plug-in, not the host).
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

bool UserManual::open()
{
    const auto page = locate (thisBinary());
    // A browser is started only when a page was found.
    return page.has_value() && juce::URL (*page).launchInDefaultBrowser();
}

} // namespace brellis
