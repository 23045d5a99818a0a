#pragma once

// Counts heap allocations made on the calling thread. The program that links
// AllocationCounter.cpp replaces the global allocation functions (or, under AddressSanitizer,
// installs the sanitizer's allocation hooks), so it must be a test program of its own.
namespace AllocationCounter
{
    void startCountingThisThread() noexcept;
    long stopCountingThisThread() noexcept; // allocations since the matching start

    // Bytes the heap currently hands out to the program, all threads together.
    long heapBytesInUse() noexcept;

    template <typename Function>
    long countAllocations (Function&& function)
    {
        startCountingThisThread();
        function();
        return stopCountingThisThread();
    }
}
