#pragma once

#include <cstdint>

namespace velloran::bench {

// Heap allocations made through the global operator new since the program
// started; benchmarks read it before and after their timed loop.
uint64_t allocationCount();

}  // namespace velloran::bench
