// tolvane: renders and analyses audio files through the Tolvane processor from the
// command line.
// See usageText() in Options.cpp or `tolvane --help`.

#include "Analyze.h"
#include "Interrupt.h"
#include "Options.h"
#include "Render.h"
#include "ToolError.h"

#include "core/Version.h"

#include <juce_events/juce_events.h>

#include <iostream>

// Every path returns an exit code: exitOk, the ToolError's own code, or exitFailure for any other
// standard exception.
int main (int argc, char* argv[])
{
    using namespace tolvane::render;

    // Installed before parsing, so a signal at any point is recorded and sets the exit code.
    installInterruptHandlers();

    juce::StringArray arguments;

    // Starts at 1 to skip the program name; each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    try
    {
        const auto command = parseCommandLine (arguments);

        switch (command.kind)
        {
            case CommandKind::help:
                std::cout << usageText();
                return exitOk;

            case CommandKind::version:
                std::cout << brellis::productName << " " << brellis::versionString << std::endl;
                return exitOk;

            case CommandKind::info:
            {
                // Only the commands that use the processor or framework services set up the
                // framework; help, version and demo run without it.
                juce::ScopedJuceInitialiser_GUI juce;
                std::cout << infoText();
                return exitOk;
            }

            case CommandKind::analyze:
            {
                juce::ScopedJuceInitialiser_GUI juce;
                return runAnalyze (command.analyze);
            }

            case CommandKind::demo:
                writeDemo (command.demo);
                return exitOk;

            case CommandKind::render:
            {
                // The processor belongs to this thread, which is its message thread.
                juce::ScopedJuceInitialiser_GUI juce;
                return runRender (command.render);
            }
        }
    }
    catch (const ToolError& error)
    {
        // The ToolError carries its own exit code, such as the usage code for a bad command line.
        std::cerr << "tolvane: " << error.what() << std::endl;
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "tolvane: " << error.what() << std::endl;
        return exitFailure;
    }

    // Reached only if command.kind matches none of the cases above.
    return exitOk;
}
