#include "platform/base/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv {

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__)
  // Setting the threshold also turns off its dynamic adjustment.
  ::mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
#endif
}

}  // namespace tv
