// Global allocation hooks for AllocationCounter.h. JUCE's buffers allocate through malloc
// (HeapBlock), the standard library through operator new, so both routes are seen.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC signals AddressSanitizer with this macro; Clang is checked through __has_feature below.
#define VRAK_COUNT_WITH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VRAK_COUNT_WITH_SANITIZER_HOOKS 1
#endif
#endif

namespace
{
    // Only allocations made on a thread between startCountingThisThread and stopCountingThisThread
    // are counted; every other thread's allocations pass through uncounted.
    thread_local bool countingThisThread = false;
    // Each thread keeps its own snapshot of the shared counter, and stop returns the difference: a
    // snapshot of 40, three allocations, then stop returns 3.
    thread_local long countAtStart = 0;
    std::atomic<long> allocationCount { 0 };

    // Every allocating entry point calls this, and no release does, so the figure counts
    // allocations rather than blocks still held.
    void noteAllocation() noexcept
    {
        if (countingThisThread)
            ++allocationCount;
    }
}

namespace AllocationCounter
{
    void startCountingThisThread() noexcept
    {
        countAtStart = allocationCount.load();
        countingThisThread = true;
    }

    long stopCountingThisThread() noexcept
    {
        countingThisThread = false;
        return allocationCount.load() - countAtStart;
    }
}

#if defined(VRAK_COUNT_WITH_SANITIZER_HOOKS)

// AddressSanitizer owns malloc and operator new; replacing them would hide every heap error from
// it. Its runtime calls these hooks on every allocation and release instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));

namespace
{
    void onMalloc (const volatile void*, std::size_t) { noteAllocation(); }
    // Releases are deliberately not counted, matching the replaced free below.
    void onFree (const volatile void*) {}

    struct HookInstaller
    {
        HookInstaller() { __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree); }
    };

    // Being a static object, the hooks are installed during static initialisation, before any test
    // body runs.
    const HookInstaller hookInstaller;
}

extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

long AllocationCounter::heapBytesInUse() noexcept
{
    // Bytes the sanitizer's allocator reports as currently allocated.
    return (long) __sanitizer_get_current_allocated_bytes();
}

#else

extern "C"
{
    // glibc's internal entry points; the replacements below forward here so they never call
    // themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // An alignment of 0 means the default. Larger alignments go through aligned_alloc with the
    // size rounded up to a multiple, e.g. 100 bytes at 64 becomes 128. Both routes reach the
    // counting replacements, so each operator new counts once.
    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        void* p = nullptr;

        if (alignment > alignof (std::max_align_t))
            p = aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
        else
            p = malloc (size == 0 ? 1 : size);

        // Throwing operator new must never return null.
        if (p == nullptr)
            throw std::bad_alloc();

        return p;
    }
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }
    void* realloc (void* p, std::size_t size)
    {
        // Every realloc counts, whether it grows, shrinks or is given a null pointer.
        noteAllocation();
        return __libc_realloc (p, size);
    }
    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }
    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        // Memory from __libc_memalign can be released with free, so the single free below serves
        // this route as well.
        return __libc_memalign (alignment, size);
    }
    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
    // Releases go straight through and are never counted.
    void free (void* p) { __libc_free (p); }
}

long AllocationCounter::heapBytesInUse() noexcept
{
    const auto info = mallinfo2();
    return (long) (info.uordblks + info.hblkhd); // small blocks in use + mapped large blocks
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
// These forms return null on failure instead of throwing, and are still counted once through
// malloc.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }

// Every form of delete, sized or aligned, ends in free, because every form of new above ends in
// malloc or __libc_memalign.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }

#endif
