/*
 * Checks decodeCharacterReference against a table. The table expects only amp, gt, lt and quot
 * with a closing ";" to decode among the named forms, along with decimal numeric forms. Zero, the
 * surrogates 55296 to 57343 and values above 1114111 must be rejected.
 */
#include "html/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran {
namespace {

struct ReferenceCase {
  const char* input;  // always begins with "&"
  bool decoded;
  char32_t character;
  size_t length;
};

TEST(DecodeCharacterReference, Table) {
  // The expected length counts the bytes through the first ";". For example, "&#65xyz;tail;"
  // decodes to 'A' with length 8, so digits end the number and the bytes up to ";" are skipped.
  // "&#6;5;" stops at 4.
  const std::vector<ReferenceCase> cases = {
      {"&amp;", true, U'&', 5},
      {"&amp;rest", true, U'&', 5},
      {"&gt;", true, U'>', 4},
      {"&lt;", true, U'<', 4},
      {"&quot;x", true, U'"', 6},
      {"&amp", false, 0, 0},
      {"&lt", false, 0, 0},
      {"&quot", false, 0, 0},
      {"&AMP;", false, 0, 0},
      {"&nbsp;", false, 0, 0},
      {"&", false, 0, 0},
      {"&#", false, 0, 0},
      {"&#65;", true, U'A', 5},
      {"&#065;", true, U'A', 6},
      {"&#65", false, 0, 0},
      {"&#65 ;", true, U'A', 6},
      {"&#65xyz;tail;", true, U'A', 8},
      {"&#;", false, 0, 0},
      {"&#-;", false, 0, 0},
      {"&#x41;", false, 0, 0},
      {"&#a1;", false, 0, 0},
      {"&#1;", true, 1, 4},
      {"&#0;", false, 0, 0},
      {"&#-1;", false, 0, 0},
      {"&#-65;", false, 0, 0},
      {"&#55295;", true, 0xD7FF, 8},
      {"&#55296;", false, 0, 0},
      {"&#57343;", false, 0, 0},
      {"&#57344;", true, 0xE000, 8},
      {"&#1114111;", true, 0x10FFFF, 10},
      {"&#1114112;", false, 0, 0},
      {"&#2147483648;", false, 0, 0},
      {"&#99999999999999999999;", false, 0, 0},
      {"&#6;5;", true, 6, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const CharacterReference ref = decodeCharacterReference(c.input);
    EXPECT_EQ(ref.decoded, c.decoded);
    // Character and length are compared only for decoded cases, so the zeros in failing rows are
    // never checked.
    if (c.decoded) {
      EXPECT_EQ(ref.character, c.character);
      EXPECT_EQ(ref.length, c.length);
    }
  }
}

}  // namespace
}  // namespace velloran
