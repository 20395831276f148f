/*
 * Counts the heap allocations a thread makes while it is inside a ScopedProcessing, and splits
 * them between the plug-in and the host. When counting is compiled in, every global new form goes
 * through allocate or allocateAligned, which call noteAllocation first. noteAllocation takes a
 * backtrace and counts the allocation as the plug-in's if any caller frame lies in a binary under
 * the folder given to setPluginFolder; otherwise it counts it as the host's. Every delete form
 * goes to free, matching the malloc and aligned_alloc behind the new forms. Without counting, only
 * the per-scope call count is kept.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <climits>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

namespace
{
// Per thread, so scopes nest and allocations on threads outside any scope are never counted.
thread_local int processingDepth = 0;
std::atomic<std::uint64_t> allocations { 0 };
std::atomic<std::uint64_t> hostAllocations { 0 };
std::atomic<std::uint64_t> calls { 0 };
char pluginFolder[PATH_MAX] {};

#if ! TOLVANE_HOST_COUNTS_ALLOCATIONS
constexpr bool counting = false;
#else
constexpr bool counting = true;

// TOLVANE_HOST_TRACE_ALLOCATIONS=1 prints where each counted allocation comes from.
const bool tracing = std::getenv ("TOLVANE_HOST_TRACE_ALLOCATIONS") != nullptr;

/** True when a frame of the calling stack lies in a binary inside the plug-in's bundle. */
bool calledFromPlugin (void* const* frames, int numFrames) noexcept
{
    const auto folderLength = std::strlen (pluginFolder);

    // Starts at 1 because frame 0 is noteAllocation itself.
    for (int i = 1; i < numFrames; ++i)
    {
        Dl_info info {};
        char resolved[PATH_MAX];

        // Both paths have been through realpath, so a binary reached through a symbolic link still
        // matches by prefix.
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr
            && realpath (info.dli_fname, resolved) != nullptr
            && folderLength > 0 && std::strncmp (resolved, pluginFolder, folderLength) == 0)
            return true;
    }

    return false;
}

void noteAllocation() noexcept
{
    if (processingDepth <= 0)
        return;

    // The host's own side of the processing call allocates now and then (JUCE's hosting
    // layer grows its buffers on the first blocks); only the plug-in's allocations count.
    const auto depth = processingDepth;
    // backtrace, dladdr and realpath may allocate; with the depth at zero, those nested calls to
    // operator new return from noteAllocation at once instead of recursing. The depth is restored
    // below.
    processingDepth = 0; // what follows may allocate
    void* frames[64];
    const auto numFrames = backtrace (frames, 64);
    const auto fromPlugin = calledFromPlugin (frames, numFrames);
    (fromPlugin ? allocations : hostAllocations).fetch_add (1, std::memory_order_relaxed);

    if (tracing)
    {
        const char* header = fromPlugin ? "allocation inside the plug-in's processing:\n"
                                        : "allocation inside the host's side of processing:\n";
        // Raw write and backtrace_symbols_fd write straight to the descriptor without going
        // through streams, which could allocate.
        [[maybe_unused]] const auto written = write (STDERR_FILENO, header, std::strlen (header));
        backtrace_symbols_fd (frames, numFrames, STDERR_FILENO);
    }

    processingDepth = depth;
}

void* allocate (std::size_t size)
{
    noteAllocation();

    // malloc of zero bytes may return null, so at least one byte is requested, and null always
    // means failure.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc requires; 20 bytes at 16
    // become 32.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
#endif
} // namespace

namespace AllocationCounter
{
bool isAvailable() noexcept { return counting; }

void setPluginFolder (const char* path) noexcept
{
    // When the path cannot be resolved, the folder is cleared and no frame counts as the
    // plug-in's.
    if (realpath (path, pluginFolder) == nullptr)
        pluginFolder[0] = 0;
}

ScopedProcessing::ScopedProcessing() noexcept
{
    // Counted on every entry, even when allocation counting is not compiled in.
    ++processingDepth;
    calls.fetch_add (1, std::memory_order_relaxed);
}

// Must run on the thread that made the scope, because the depth is thread_local.
ScopedProcessing::~ScopedProcessing() { --processingDepth; }

std::uint64_t allocationsInProcessing() noexcept { return allocations.load(); }
std::uint64_t hostAllocationsInProcessing() noexcept { return hostAllocations.load(); }
std::uint64_t processCalls() noexcept { return calls.load(); }
} // namespace AllocationCounter

#if TOLVANE_HOST_COUNTS_ALLOCATIONS
// Exported from the executable (ENABLE_EXPORTS): the plug-in's references bind here.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn bad_alloc into null instead of letting it escape.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment); } catch (...) { return nullptr; }
}

// Sized and aligned variants ignore their extra arguments: free releases memory from both malloc
// and aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
#endif
