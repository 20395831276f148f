#pragma once

namespace tolvane::test
{

struct RealtimeCounts
{
    long allocations = 0;
    long deallocations = 0;
    long lockAcquisitions = 0;
};

/** Counts heap allocations and lock acquisitions made by the calling thread while
    it is alive. The counters hook malloc and friends and the pthread lock calls, so
    they see JUCE's heap blocks and critical sections as well as operator new and
    std::mutex. */
class ScopedRealtimeCounter
{
public:
    ScopedRealtimeCounter();
    ~ScopedRealtimeCounter();

    RealtimeCounts counts() const;

    /** False in builds where the hooks cannot be installed (sanitizers); tests skip then. */
    static bool isAvailable();

private:
    RealtimeCounts start;
};

} // namespace tolvane::test
