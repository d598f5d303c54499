// Decoding and counting must agree and never read past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A heap copy of exactly `size` bytes lets ASan catch a read past the end.
  std::vector<char> bytes(data, data + size);
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  uint64_t steps = 0;
  while (p < end) {
    char32_t c;
    const char* next = velloran::utf8Decode(p, end, &c);
    if (next <= p || next > end) std::abort();
    if (c != velloran::utf8Peek(p, end)) std::abort();
    p = next;
    ++steps;
  }
  if (steps != velloran::utf8Length(bytes.data(), bytes.size())) std::abort();
  return 0;
}
