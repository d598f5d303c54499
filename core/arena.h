#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/errors.h"

namespace velloran {

// One block of memory carved into every large buffer during static
// initialisation; nothing is ever returned to it.
struct StaticArena {
  static constexpr uint64_t kCapacity = 2'500'000;

  uint64_t used = 0;
  alignas(16) unsigned char storage[kCapacity];

  // Throws std::bad_alloc when the arena cannot supply `size` more bytes.
  void* allocate(uint64_t size);
};

// The single arena; constant-initialised, so it exists before any dynamic
// initialiser carves from it.
StaticArena& staticArena();

struct FixedString {
  char* buffer;
  uint64_t capacity;  // terminating NUL included
  uint64_t length = 0;

  explicit FixedString(uint64_t capacityBytes);
  void append(char c);
  void append(std::string_view s);
  void clear();
  std::string_view view() const { return {buffer, length}; }
};

template <typename T>
struct FixedArray {
  T* items;
  uint64_t count = 0;
  uint64_t capacity;

  explicit FixedArray(uint64_t capacityItems)
      : items(static_cast<T*>(staticArena().allocate(capacityItems * sizeof(T)))),
        capacity(capacityItems) {}

  void push(T value) {
    if (count >= capacity) throw OutOfMemoryException();
    items[count++] = value;
  }
  T& at(uint64_t i) {
    if (i >= count) throw IndexOutOfBoundsException();
    return items[i];
  }
  const T& at(uint64_t i) const {
    if (i >= count) throw IndexOutOfBoundsException();
    return items[i];
  }
  void clear() { count = 0; }
};

// Record table; the owner raises its own "limit reached" message when full.
template <typename T>
struct FixedTable {
  T* items;
  uint64_t capacity;
  uint64_t count = 0;

  explicit FixedTable(uint64_t capacityItems)
      : items(static_cast<T*>(staticArena().allocate(capacityItems * sizeof(T)))),
        capacity(capacityItems) {}

  bool full() const { return count >= capacity; }
  T& at(uint64_t i) {
    if (i >= count) throw IndexOutOfBoundsException();
    return items[i];
  }
  const T& at(uint64_t i) const {
    if (i >= count) throw IndexOutOfBoundsException();
    return items[i];
  }
  void clear() { count = 0; }
};

struct StringPool {
  char* buffer;
  uint64_t capacity;
  uint64_t length = 0;  // terminators included

  explicit StringPool(uint64_t capacityBytes);
  // Copies `s` and a NUL into the pool; the view stays valid until clear().
  std::string_view store(std::string_view s);
  void clear() { length = 0; }
};

}  // namespace velloran
