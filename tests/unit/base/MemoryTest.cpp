// Large blocks keep their own mapping after KeepLargeBlocksMapped: once a
// large block has been freed, the next one is still mapped on its own (the
// C library's default would now serve it from the shared heap, whose freed
// space is not given back). Checked through the allocator's own counts; the
// sanitizers replace the allocator, so there it is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

TEST(Memory, ALargeBlockAfterAFreedOneIsMappedOnItsOwn) {
#if defined(__GLIBC__)
  if (SANITIZED) GTEST_SKIP() << "the sanitizers' allocator replaces the C library's";
  KeepLargeBlocksMapped();
  // A 4 MiB block freed: by default the threshold would rise to its size.
  // volatile: the compiler may not drop a malloc whose block is never read.
  char* volatile first = static_cast<char*>(std::malloc(4u << 20));
  ASSERT_NE(first, nullptr);
  std::memset(first, 1, 4u << 20);
  std::free(first);
  const std::size_t mappedBefore = ::mallinfo2().hblkhd;
  char* volatile second = static_cast<char*>(std::malloc(1u << 20));
  ASSERT_NE(second, nullptr);
  second[0] = 1;
  const std::size_t mappedWith = ::mallinfo2().hblkhd;
  std::free(second);
  EXPECT_GE(mappedWith - mappedBefore, std::size_t{1} << 20) << "the 1 MiB block came from the shared heap";
  EXPECT_EQ(::mallinfo2().hblkhd, mappedBefore) << "freeing it gave the mapping back";
#else
  GTEST_SKIP() << "no such setting in this C library";
#endif
}

}  // namespace
}  // namespace tv
