/*
 * Keeps one allocation tally per thread and feeds it from replaced global operators, which raise
 * it only while a counter lives on that thread. A counter stores the tally at construction and
 * reports the difference, so nested counters share the tally without resetting it.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TV_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. The test has its own #if because a compiler
// without that macro could not parse it in the #elif.
#define TV_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TV_COUNT_ALLOCATIONS
#define TV_COUNT_ALLOCATIONS 1
#endif

namespace {
// A depth, not a flag, so an inner counter's end leaves the outer one counting.
thread_local int g_live = 0;
thread_local std::size_t g_count = 0;
}  // namespace

namespace tv::test {

AllocationCounter::AllocationCounter() : _start(g_count) { ++g_live; }
AllocationCounter::~AllocationCounter() { --g_live; }
std::size_t AllocationCounter::Count() const { return g_count - _start; }
bool AllocationCounter::Available() { return TV_COUNT_ALLOCATIONS != 0; }

}  // namespace tv::test

#if TV_COUNT_ALLOCATIONS
namespace {
void* Counted(std::size_t size) noexcept {
  if (g_live > 0) ++g_count;
  // malloc(0) may return null, which CountedOrThrow would take for exhausted memory, so an empty
  // request asks for one byte.
  return std::malloc(size ? size : 1);
}
void* CountedOrThrow(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
}  // namespace

// Every plain (not over-aligned) form is replaced, so all of them pair
// malloc with free.
void* operator new(std::size_t size) { return CountedOrThrow(size); }
void* operator new[](std::size_t size) { return CountedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
