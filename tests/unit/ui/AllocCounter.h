#pragma once
// Counts calls of the global operator new between Start() and Stop() (the
// replacement lives in AllocCounter.cpp and applies to the whole test program).
namespace tv::test::AllocCounter {
void Start();
long Stop();  // allocations since Start()
}  // namespace tv::test::AllocCounter
