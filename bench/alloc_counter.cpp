// Replaces the global allocation functions of the benchmark binary with
// counting ones, so a benchmark can show that its hot path allocates nothing.
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace velloran::bench {

namespace {
// Counts each call to the replacing operator new forms below, including failed ones, because the
// increment comes before the allocation; relaxed ordering is enough because only the total is
// read.
std::atomic<uint64_t> allocations{0};

void* countedAllocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request still asks malloc for one byte, so a successful new returns a non-null
  // pointer; a null from malloc becomes std::bad_alloc, as a throwing operator new must report
  // failure.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* countedAllocateAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t alignment = static_cast<std::size_t>(align);
  // aligned_alloc takes a size that is a multiple of the alignment, so 100 bytes at alignment 64
  // becomes (100 + 63) / 64 * 64 = 128, and a zero size asks for one whole alignment unit.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace velloran::bench

void* operator new(std::size_t size) { return velloran::bench::countedAllocate(size); }
void* operator new[](std::size_t size) { return velloran::bench::countedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return velloran::bench::countedAllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return velloran::bench::countedAllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
