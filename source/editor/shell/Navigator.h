#pragma once

#include "common/Publisher.h"

#include <juce_core/juce_core.h>

namespace brellis
{

/** The page paths of the editor. */
struct ModalPath
{
    static constexpr const char* none = "/none";
    static constexpr const char* settings = "/settings";
};

/** Page navigation by path. A page is shown while the current path equals its route's
    path; a path without a route shows only the main screen. Message thread. */
class Navigator
{
public:
    static constexpr const char* initialPath = "/";

    const juce::String& currentPath() const noexcept { return path; }

    /** Makes the path current; without replace the previous path goes into the history.
        Subscribers hear every navigation, also to the current path. */
    void navigate (const juce::String& newPath, bool replace);

    const juce::StringArray& history() const noexcept { return previousPaths; }

    Publisher<juce::String>& pathChanges() noexcept { return publisher; }

private:
    juce::String path { initialPath };
    juce::StringArray previousPaths;
    Publisher<juce::String> publisher;
};

} // namespace brellis
