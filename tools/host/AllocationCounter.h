#pragma once

#include <cstdint>

/** Counts the heap allocations a loaded plug-in makes while a thread is inside its processing.

    tolvane-host defines the global operator new and delete and exports them, so a loaded
    plug-in's own calls (its wrapper's included) bind to these definitions: an allocation on
    the audio thread anywhere in the plug-in binary is counted. Builds with a sanitizer
    keep the sanitizer's allocator, and count nothing. */
namespace AllocationCounter
{
    /** False in sanitizer builds, where the counts stay zero. */
    bool isAvailable() noexcept;

    /** Counts the allocations made on this thread while it lives. */
    class ScopedProcessing
    {
    public:
        ScopedProcessing() noexcept;
        ~ScopedProcessing();

        ScopedProcessing (const ScopedProcessing&) = delete;
        ScopedProcessing& operator= (const ScopedProcessing&) = delete;
    };

    /** The folder (a VST3 or LV2 bundle) whose binaries are the plug-in's: an allocation
        counts as the plug-in's when a frame of its call stack lies in one of them. */
    void setPluginFolder (const char* path) noexcept;

    std::uint64_t allocationsInProcessing() noexcept;
    std::uint64_t hostAllocationsInProcessing() noexcept;
    std::uint64_t processCalls() noexcept;
}
