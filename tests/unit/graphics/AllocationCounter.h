#pragma once
// Counts global operator new calls on this thread while an AllocationCounter
// is alive (the replacement operators are in AllocationCounter.cpp). Under
// AddressSanitizer, which owns operator new itself, nothing is replaced and
// Available() is false.
#include <cstddef>

namespace tv::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  std::size_t Count() const;
  static bool Available();
};

}  // namespace tv::test
