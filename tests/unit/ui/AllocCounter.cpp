/*
 * Replaces the program's global operator new and delete so that a test can count heap allocations.
 * The new forms all go through Counted, which adds to g_count while g_armed is set and takes the
 * memory from malloc. Flag and counter are shared by all threads, so allocations made by other
 * threads between Start and Stop count too.
 */
#include "AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_armed{false};
std::atomic<long> g_count{0};
}  // namespace

namespace tv::test::AllocCounter {
void Start() {
  // Zeroed before arming; the other way round, an allocation in between would be lost.
  g_count = 0;
  g_armed = true;
}
long Stop() {
  g_armed = false;
  return g_count.load();
}
}  // namespace tv::test::AllocCounter

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Counted(std::size_t n) {
  if (g_armed.load(std::memory_order_relaxed)) {
    g_count.fetch_add(1, std::memory_order_relaxed);
  }
  // malloc(0) may return null, which the callers would take for out of memory, so an empty request
  // asks for one byte.
  return std::malloc(n ? n : 1);
}
}  // namespace

// Every plain (not over-aligned) form is replaced, so all of them pair
// malloc with free.
void* operator new(std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
