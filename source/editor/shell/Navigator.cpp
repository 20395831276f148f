/*
 * Keeps the current path and its history and publishes every navigation.
 */
#include "editor/shell/Navigator.h"

namespace brellis
{

void Navigator::navigate (const juce::String& newPath, bool replace)
{
    if (! replace)
        previousPaths.add (path);

    path = newPath;
    publisher.send (path);
}

} // namespace brellis
