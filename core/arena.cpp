/*
 * Hands out memory from one constant-initialised static block by bumping an offset, and gives
 * fixed strings and string pools their buffers from it once, at construction. Nothing is ever
 * freed: a full arena throws std::bad_alloc, a full buffer throws OutOfMemoryException.
 */
#include "core/arena.h"

#include <new>

namespace velloran {

namespace {
constinit StaticArena arena{};
}  // namespace

StaticArena& staticArena() { return arena; }

void* StaticArena::allocate(uint64_t size) {
  if (used + size > kCapacity) throw std::bad_alloc();
  void* p = storage + used;
  used += size;
  return p;
}

FixedString::FixedString(uint64_t capacityBytes)
    : buffer(static_cast<char*>(staticArena().allocate(capacityBytes))), capacity(capacityBytes) {
  buffer[0] = '\0';
}

void FixedString::append(char c) {
  // Two bytes are needed, the character and its NUL: with capacity 4, length 2 still fits, while
  // length 3 throws.
  if (length + 2 > capacity) throw OutOfMemoryException();
  buffer[length++] = c;
  buffer[length] = '\0';
}

void FixedString::append(std::string_view s) {
  if (length + s.size() + 1 > capacity) throw OutOfMemoryException();
  if (!s.empty()) std::memcpy(buffer + length, s.data(), s.size());
  length += s.size();
  buffer[length] = '\0';
}

void FixedString::clear() {
  length = 0;
  buffer[0] = '\0';
}

StringPool::StringPool(uint64_t capacityBytes)
    : buffer(static_cast<char*>(staticArena().allocate(capacityBytes))), capacity(capacityBytes) {}

std::string_view StringPool::store(std::string_view s) {
  // An empty string takes no room in the pool and returns an empty view.
  if (s.empty()) return {};
  if (length + s.size() + 1 > capacity) throw OutOfMemoryException();
  char* start = buffer + length;
  std::memcpy(start, s.data(), s.size());
  start[s.size()] = '\0';
  length += s.size() + 1;
  return {start, s.size()};
}

}  // namespace velloran
