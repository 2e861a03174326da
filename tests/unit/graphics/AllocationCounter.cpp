/*
 * Replaces the global operator new and delete with versions on malloc and free, and counts in
 * operator new while the calling thread's flag is set.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TV_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TV_COUNT_ALLOCATIONS
#define TV_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool g_counting = false;
thread_local std::size_t g_count = 0;
}  // namespace

namespace tv::test {
AllocationCounter::AllocationCounter() {
  // Constructing a second counter on the same thread restarts the count of the first.
  g_count = 0;
  g_counting = true;
}
AllocationCounter::~AllocationCounter() { g_counting = false; }
std::size_t AllocationCounter::Count() const { return g_count; }
bool AllocationCounter::Available() { return TV_COUNT_ALLOCATIONS != 0; }
}  // namespace tv::test

#if TV_COUNT_ALLOCATIONS
namespace {
void* Allocate(std::size_t size) {
  if (g_counting) ++g_count;
  // malloc(0) may return null, which would look like a failure here, so a size of zero asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
