#pragma once

#include <cstdint>
#include <string>

namespace velloran {

// Lenient UTF-8: a byte that does not start a well-formed sequence becomes
// the code point of its own value, so Latin-1 text still shows.
const unsigned char* utf8Decode(const unsigned char* p, const unsigned char* end, char32_t* out);
inline const char* utf8Decode(const char* p, const char* end, char32_t* out) {
  return reinterpret_cast<const char*>(utf8Decode(
      reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end), out));
}

char32_t utf8Peek(const char* p, const char* end);
uint64_t utf8Length(const char* p, uint64_t n);
// UTF-8 of one code point; a value above U+10FFFF writes nothing.
void utf8Append(char32_t c, std::string& out);
// As utf8Append, into a buffer with room for 4 bytes; returns the end.
char* utf8Encode(char32_t c, char* out);

}  // namespace velloran
