/*
 * Checks the lenient UTF-8 decoder. utf8Decode steps one code point at a time, utf8Length counts
 * code points and utf8Peek reads the first, and all three must agree on each case. Bytes that do
 * not form a valid sequence are not rejected: each one stands for itself.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<char32_t> expected;
};

// Calls utf8Decode until the end of the string. Each call must move p forward, which is what lets
// the loop finish.
std::vector<char32_t> decodeAll(const std::string& bytes) {
  std::vector<char32_t> out;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    char32_t c;
    const char* next = utf8Decode(p, end, &c);
    EXPECT_GT(next, p);
    p = next;
    out.push_back(c);
  }
  return out;
}

// A cut sequence such as E2 82 gives one code point per byte (0xE2, 0x82). Complete but overlong
// or out-of-range forms are kept: C0 80 decodes to 0, and F7 BF BF BF to 0x1FFFFF.
TEST(Utf8, DecodesAndCountsLikeEachOther) {
  const std::vector<DecodeCase> cases = {
      {"ascii", "ab", {U'a', U'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"lone lead at end", "\xC3", {0xC3}},
      {"lead then ascii", "\xE2\x82x", {0xE2, 0x82, U'x'}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"euro sign", "\xE2\x82\xAC", {0x20AC}},
      {"truncated three", "\xE2\x82", {0xE2, 0x82}},
      {"lone continuation", "\x80" "a", {0x80, U'a'}},
      {"lead F8 and above", "\xF8\x80", {0xF8, 0x80}},
      {"overlong nul kept", std::string("\xC0\x80", 2), {0x0}},
      {"above U+10FFFF kept", "\xF7\xBF\xBF\xBF", {0x1FFFFF}},
      {"latin-1 text", "caf\xE9!", {U'c', U'a', U'f', 0xE9, U'!'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeAll(c.bytes), c.expected);
    EXPECT_EQ(utf8Length(c.bytes.data(), c.bytes.size()), c.expected.size());
    if (!c.bytes.empty()) {
      EXPECT_EQ(utf8Peek(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.expected.front());
    }
  }
}

// An empty range, with begin equal to end, is valid input. utf8Decode returns begin and writes 0
// over the 123, and the 'x' in the buffer is never read.
TEST(Utf8, EmptyRange) {
  const char buf[1] = {'x'};
  char32_t c = 123;
  EXPECT_EQ(utf8Decode(buf, buf, &c), buf);
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(utf8Peek(buf, buf), 0u);
  EXPECT_EQ(utf8Length(buf, 0), 0u);
}

}  // namespace
}  // namespace velloran
