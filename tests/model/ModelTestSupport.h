#pragma once

#include "common/DestructionBroadcaster.h"
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test
{

/** Counts change callbacks and remembers what the callback saw. */
struct CountingChangeListener : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        ++calls;

        if (onChange)
            onChange();
    }

    int calls = 0;
    std::function<void()> onChange;
};

/** Appends its name to a shared log when the observed object announces its destruction. */
struct NamedDestructionListener : brellis::DestructionListener
{
    NamedDestructionListener (std::string nameToUse, std::vector<std::string>& logToUse)
        : name (std::move (nameToUse)), log (logToUse) {}

    void callback() override { log.push_back (name); }

    std::string name;
    std::vector<std::string>& log;
};

} // namespace tolvane::test
