/*
 * Converts between UTF-8 bytes and code points without rejecting any input. utf8Decode, utf8Peek
 * and utf8Length step through bytes with the same rule from sequenceLength. A malformed or cut-off
 * sequence yields its first byte as a code point of that value. utf8Append and utf8Encode write
 * identical bytes, one into a string and one into a caller's buffer.
 */
#include "core/utf8.h"

namespace velloran {

namespace {

inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the well-formed sequence at p, or 1 for a byte taken as itself.
inline int sequenceLength(const unsigned char* p, uint64_t avail) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  if (avail >= 2 && (b0 & 0xE0) == 0xC0 && isContinuation(p[1])) return 2;
  if (avail >= 3 && (b0 & 0xF0) == 0xE0 && isContinuation(p[1]) && isContinuation(p[2])) return 3;
  if (avail >= 4 && (b0 & 0xF8) == 0xF0 && isContinuation(p[1]) && isContinuation(p[2]) &&
      isContinuation(p[3]))
    return 4;
  // Only the lead byte's bit pattern and the continuation bits are tested, and `avail` keeps the
  // look-ahead inside the buffer.
  return 0;  // taken as its own value
}

}  // namespace

const unsigned char* utf8Decode(const unsigned char* p, const unsigned char* end, char32_t* out) {
  if (p >= end) {
    *out = 0;
    return end;
  }
  // A non-empty range is assumed here, so `avail` is at least 1 and p[0] can be read.
  const uint64_t avail = static_cast<uint64_t>(end - p);
  switch (sequenceLength(p, avail)) {
    case 1:
      *out = p[0];
      return p + 1;
    case 2:
      *out = (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
      return p + 2;
    case 3:
      *out = (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      return p + 3;
    case 4:
      *out = (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      return p + 4;
    // sequenceLength returned 0, so one byte is consumed. E9 followed by 'x' decodes to U+00E9,
    // and 'x' is read on the next call.
    default:
      *out = p[0];
      return p + 1;
  }
}

char32_t utf8Peek(const char* p, const char* end) {
  char32_t c = 0;
  utf8Decode(p, end, &c);
  return c;
}

void utf8Append(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Example: U+00E9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char* utf8Encode(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c <= 0x10FFFF) {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

uint64_t utf8Length(const char* p, uint64_t n) {
  const auto* q = reinterpret_cast<const unsigned char*>(p);
  const auto* end = q + n;
  uint64_t count = 0;
  while (q < end) {
    const int len = sequenceLength(q, static_cast<uint64_t>(end - q));
    // A length of 0 advances one byte, the same step utf8Decode's default case takes, so the count
    // matches the number of decode calls.
    q += len == 0 ? 1 : len;
    ++count;
  }
  return count;
}

}  // namespace velloran
