/*
 * Counts heap allocations, frees and lock or wait calls made on the current thread while a
 * ScopedRealtimeCounter exists. It does this by defining the C allocation and pthread/semaphore
 * entry points itself, so they take the place of the C library's. The allocation functions forward
 * to glibc's internal __libc_* functions, and the lock functions forward to the next definition
 * found through dlsym. The tallies are thread_local and only advance while countingDepth is
 * positive, so other threads and code outside a scope go uncounted. In thread- or
 * address-sanitizer builds the overrides are left out, and the counter reports zeros and
 * isAvailable false.
 */
#include "support/RealtimeCounters.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define TOLVANE_COUNTERS_AVAILABLE 0
#else
 #define TOLVANE_COUNTERS_AVAILABLE 1
#endif

#if TOLVANE_COUNTERS_AVAILABLE
 #include <dlfcn.h>
 #include <pthread.h>
 #include <semaphore.h>
 #include <cstddef>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    // This is a depth rather than a flag, so with nested scopes the outer one keeps counting after
    // an inner one ends.
    thread_local int countingDepth = 0;
    // These totals are never reset; each scope works from differences against its starting
    // snapshot.
    thread_local long allocationCount = 0;
    thread_local long deallocationCount = 0;
    thread_local long lockCount = 0;

    inline void noteAllocation() noexcept
    {
        if (countingDepth > 0)
            ++allocationCount;
    }

    inline void noteLock() noexcept
    {
        if (countingDepth > 0)
            ++lockCount;
    }

    template <typename Fn>
    Fn realFunction (const char* name) noexcept
    {
        // RTLD_NEXT returns the next definition after this object in lookup order, so calls reach
        // the library version instead of recursing into these overrides.
        return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    }
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        // Calling glibc's entry point directly means no symbol lookup happens inside the allocator
        // itself.
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // Every realloc counts as one allocation, whether it grows, shrinks or receives a null
        // pointer.
        noteAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        // A free of null releases nothing, so it is not counted.
        if (pointer != nullptr && countingDepth > 0)
            ++deallocationCount;

        __libc_free (pointer);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        // This reports failure through the return value rather than errno, and leaves result null
        // on failure.
        return *result != nullptr ? 0 : 12; // ENOMEM
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // The function-local static does the lookup once, on the first call, before that call is
        // counted.
        static auto real = realFunction<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        noteLock();
        return real (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        static auto real = realFunction<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        noteLock();
        return real (mutex);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        static auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        noteLock();
        return real (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        static auto real = realFunction<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        noteLock();
        return real (lock);
    }

    int pthread_spin_lock (pthread_spinlock_t* lock)
    {
        static auto real = realFunction<int (*) (pthread_spinlock_t*)> ("pthread_spin_lock");
        noteLock();
        return real (lock);
    }

    int sem_wait (sem_t* semaphore)
    {
        static auto real = realFunction<int (*) (sem_t*)> ("sem_wait");
        noteLock();
        return real (semaphore);
    }

    int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
    {
        static auto real = realFunction<int (*) (pthread_cond_t*, pthread_mutex_t*)> ("pthread_cond_wait");
        // Each wait call counts once, however long it blocks.
        noteLock();
        return real (condition, mutex);
    }
}
#endif

namespace tolvane::test
{

#if TOLVANE_COUNTERS_AVAILABLE
static RealtimeCounts currentCounts()
{
    return { allocationCount, deallocationCount, lockCount };
}

// The snapshot is taken before the depth rises, so constructing the counter adds nothing to its
// own counts.
ScopedRealtimeCounter::ScopedRealtimeCounter() : start (currentCounts())
{
    ++countingDepth;
}

ScopedRealtimeCounter::~ScopedRealtimeCounter()
{
    --countingDepth;
}

RealtimeCounts ScopedRealtimeCounter::counts() const
{
    const auto now = currentCounts();
    // For example, if allocations stood at 5 when the scope began and are 8 now, this reports 3.
    return { now.allocations - start.allocations,
             now.deallocations - start.deallocations,
             now.lockAcquisitions - start.lockAcquisitions };
}

bool ScopedRealtimeCounter::isAvailable() { return true; }
#else
// Without the overrides, every count stays zero.
ScopedRealtimeCounter::ScopedRealtimeCounter() = default;
ScopedRealtimeCounter::~ScopedRealtimeCounter() = default;
RealtimeCounts ScopedRealtimeCounter::counts() const { return {}; }
bool ScopedRealtimeCounter::isAvailable() { return false; }
#endif

} // namespace tolvane::test
