/*
 * Checks the column widths that charWidth gives one code point and that textWidth gives a UTF-8
 * string. Each test runs a table of named cases, so a failing expectation prints the case that
 * broke.
 */
#include "core/char_width.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran {
namespace {

// Wide East Asian characters and emoji take two columns. Marks, joiners, selectors and the
// zero-width space take none. Controls, surrogates and unassigned points take one, for the single
// replacement character drawn. Past U+10FFFF nothing is drawn.
TEST(CharWidth, ColumnsOfOneCodePoint) {
  const struct {
    const char* name;
    char32_t c;
    int width;
  } cases[] = {
      {"ASCII letter", U'A', 1},
      {"accented letter", 0xE9, 1},
      {"hiragana", 0x3042, 2},
      {"CJK ideograph", 0x65E5, 2},
      {"Hangul syllable", 0xAC00, 2},
      {"fullwidth Latin letter", 0xFF21, 2},
      {"ideographic space", 0x3000, 2},
      {"wide emoji", 0x1F600, 2},
      {"ideograph of the supplementary plane", 0x20000, 2},
      {"combining acute accent", 0x301, 0},
      {"zero-width joiner", 0x200D, 0},
      {"variation selector 16", 0xFE0F, 0},
      {"zero-width space", 0x200B, 0},
      {"heart without a variation selector", 0x2764, 1},
      {"C0 control, shown as one replacement character", 0x1B, 1},
      {"DEL", 0x7F, 1},
      {"C1 control", 0x9B, 1},
      {"surrogate from a lenient decode", 0xD800, 1},
      {"unassigned", 0x0378, 1},
      {"past U+10FFFF: nothing is drawn", 0x110000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(charWidth(c.c), c.width) << c.name;
}

// In "a\tb\n" the tab and newline count one column each, for 4. The joiner between two wide emoji
// adds nothing: 2+0+2=4. The stray 0xE9 is U+00E9, one column. The cut E6 97 gives two code points
// of one column each.
TEST(CharWidth, TextWidthDecodesAsTheLayoutsDo) {
  const struct {
    const char* name;
    std::string utf8;
    int64_t width;
  } cases[] = {
      {"empty", "", 0},
      {"ASCII, controls included", "a\tb\n", 4},
      {"CJK and ASCII", "\u65E5\u672Cab", 6},
      {"e and a combining accent", "cafe\u0301", 4},
      {"emoji joined by a joiner", "\U0001F469\u200D\U0001F4BB", 4},
      {"a stray byte stands for itself (U+00E9)", "\xE9", 1},
      {"a cut sequence is one column per byte", "\xE6\x97", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(textWidth(c.utf8), c.width) << c.name;
}

}  // namespace
}  // namespace velloran
