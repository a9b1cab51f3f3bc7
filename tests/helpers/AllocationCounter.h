#pragma once
// Counts calls of the global operator new while counting is on, and can print the call stack of the
// first few counted calls (to find where an allocation comes from). The replacement operators are
// defined here, so include this header in exactly one source file of a program (a test or a benchmark).

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace cwtest {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};
// Call stacks still to print (stderr); each counted allocation prints one while this is above zero.
inline std::atomic<int> gTraceLeft{0};

inline void noteAllocation() {
    if (!gCountAllocations.load(std::memory_order_relaxed)) return;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
    if (gTraceLeft.load(std::memory_order_relaxed) > 0 && gTraceLeft.fetch_sub(1) > 0) {
        // backtrace_symbols_fd writes straight to the descriptor: no allocation, no recursion.
        void* frames[16];
        const int n = backtrace(frames, 16);
        std::fprintf(stderr, "allocation:\n");
        backtrace_symbols_fd(frames, n, 2);
    }
#endif
}

// Counts from construction to destruction; count() gives the allocations so far.
class AllocationScope {
  public:
    AllocationScope() {
        gAllocations = 0;
        gCountAllocations = true;
    }
    ~AllocationScope() { gCountAllocations = false; }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    long count() const { return gAllocations.load(); }
};

} // namespace cwtest

// GCC pairs the malloc inside with the free inside once it inlines both, and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    cwtest::noteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    cwtest::noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Over-aligned types: counted the same; the size is rounded up as aligned_alloc asks.
void* operator new(std::size_t size, std::align_val_t align) {
    cwtest::noteAllocation();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size ? 0 : a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
