// Counts every heap allocation of the test program, for the "a steady frame allocates nothing"
// tests. Include it in exactly one source file of a test program: it replaces the global
// operators new and delete (every form, so that the pairs always match, as sanitizer builds
// check).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace sk::test {
inline std::atomic<long> g_allocations{0};
// Heap allocations made so far by the whole program.
inline long allocationCount() {
    return g_allocations.load();
}
}  // namespace sk::test

// GCC, seeing free() on memory from a replaced operator new, warns of a mismatch that is none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++sk::test::g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++sk::test::g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return operator new(n, t);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
