#pragma once
// Counts global operator new calls made on this thread while a counter is
// alive; counters may nest (each counts from its own start). Linking
// tovrin_alloc_counter replaces the global operators for the whole program.
// Under AddressSanitizer, which owns operator new itself, nothing is replaced
// and Available() is false: callers skip their check.
#include <cstddef>

namespace tv::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  std::size_t Count() const;
  static bool Available();

 private:
  std::size_t _start;
};

}  // namespace tv::test
