#pragma once
// Counts global operator new calls on this thread while an AllocationCounter
// is alive (the replacement operators are in AllocationCounter.cpp).
#include <cstddef>

namespace tv::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  std::size_t Count() const;
};

}  // namespace tv::test
