#pragma once
// Counts calls of the global operator new while counting is on. The replacement operators are defined
// here, so include this header in exactly one source file of a program (a test or the benchmarks).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace cwtest {

inline std::atomic<bool> gCountAllocations{false};
inline std::atomic<long> gAllocations{0};

// Allocations made between construction and count().
class AllocationScope {
  public:
    AllocationScope() {
        gAllocations = 0;
        gCountAllocations = true;
    }
    ~AllocationScope() { gCountAllocations = false; }
    long count() const { return gAllocations.load(); }
};

} // namespace cwtest

// GCC pairs the malloc inside with the free inside once it inlines both, and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (cwtest::gCountAllocations.load(std::memory_order_relaxed)) ++cwtest::gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (cwtest::gCountAllocations.load(std::memory_order_relaxed)) ++cwtest::gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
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
