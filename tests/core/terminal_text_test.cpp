/*
 * Checks how arbitrary bytes become text to write to a terminal. appendVisibleText decodes the
 * bytes, turns every control into U+FFFD and can stop at a limit. isTerminalControl decides which
 * code points count as controls, and appendVisibleCodePoint writes a single code point. Each
 * output is appended to a string the test owns, which starts empty or with a known prefix.
 */
#include "core/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran {
namespace {

// U+FFFD in UTF-8: the one thing any control turns into.
const std::string r = "\xEF\xBF\xBD";

// Escape, bell, tab, CR, LF, NUL, DEL and C1 controls all become U+FFFD, whether written in UTF-8
// or as a raw byte like 0x9B. No escape sequence survives, but the text after the control stays. A
// stray 0xE9 is read as Latin-1 and written as C3 A9. An overlong NUL or an encoded surrogate
// collapses to one U+FFFD.
TEST(TerminalText, ControlsBecomeReplacementCharacters) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain text", "plain text"},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\x1b[2J", r + "[2J"},
      {"bell\x07", "bell" + r},
      {"tab\there", "tab" + r + "here"},
      {"cr\rlf\n", "cr" + r + "lf" + r},
      {std::string("nul\0!", 5), "nul" + r + "!"},
      {"del\x7f", "del" + r},
      {"c1 \xC2\x9B"
       "31m",
       "c1 " + r + "31m"},
      {"c1 \xC2\x80 \xC2\x9F \xC2\xA0", "c1 " + r + " " + r + " \xC2\xA0"},
      {"raw \x9B"
       "31m",
       "raw " + r + "31m"},
      {"latin-1 \xE9", "latin-1 \xC3\xA9"},
      {"overlong \xC0\x80", "overlong " + r},
      {"st \x1b\\", "st " + r + "\\"},
      {"surrogate \xED\xA0\x80!", "surrogate " + r + "!"},
      {"last surrogate \xED\xBF\xBF", "last surrogate " + r},
  };
  for (const auto& c : cases) {
    std::string out;
    appendVisibleText(c.bytes, out);
    EXPECT_EQ(out, c.shown) << c.bytes;
  }
}

TEST(TerminalText, TheLimitCountsColumns) {
  const struct {
    const char* name;
    std::string bytes;
    size_t maxColumns;
    std::string shown;
  } cases[] = {
      {"ASCII cut at the limit", "abcdef", 4, "abcd"},
      {"a CJK character takes two columns", "\u3042\u3044\u3046", 4, "\u3042\u3044"},
      {"a wide character that would end past the limit is left out whole", "a\u3042", 2, "a"},
      {"a mark after the last column stays with its character", "abe\u0301c", 3, "abe\u0301"},
      {"a control, shown as U+FFFD, takes one column", "\x1b[2J", 2, r + "["},
      {"no room, nothing written", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    appendVisibleText(c.bytes, out, c.maxColumns);
    EXPECT_EQ(out, c.shown) << c.name;
  }
}

// The controls are C0 (0x00-0x1F), DEL and C1 (0x7F-0x9F). Their neighbours 0x20, 0x7E and 0xA0,
// and U+FFFD itself, are not controls.
TEST(TerminalText, CodePointsAtTheEdgesOfTheControlRanges) {
  const struct {
    char32_t c;
    bool control;
  } cases[] = {{0x00, true}, {0x1F, true}, {0x20, false}, {0x7E, false}, {0x7F, true},
               {0x80, true}, {0x9F, true}, {0xA0, false}, {0x0A, true},  {0xFFFD, false}};
  for (const auto& c : cases)
    EXPECT_EQ(isTerminalControl(c.c), c.control) << std::hex << static_cast<uint32_t>(c.c);
}

// The '>' prefix shows that the function appends rather than overwrites. Controls and surrogates
// become U+FFFD. Other points up to U+10FFFF are written as their own UTF-8. Anything above is
// written as nothing.
TEST(TerminalText, OneCodePointAtATime) {
  const struct {
    char32_t c;
    std::string shown;
  } cases[] = {
      {U'a', "a"},
      {0x1B, r},
      {0x85, r},
      {0xA0, "\xC2\xA0"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, r},  // surrogates have no UTF-8 form of their own
      {0xDFFF, r},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFD, r},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},  // beyond Unicode: nothing at all
      {0xFFFFFFFF, ""},
  };
  for (const auto& c : cases) {
    std::string out = ">";
    appendVisibleCodePoint(c.c, out);
    EXPECT_EQ(out, ">" + c.shown) << std::hex << static_cast<uint32_t>(c.c);
  }
}

// With one-column characters the limit reads as a count of characters, not bytes. Three two-byte é
// cut at 2 keep four bytes, and a control replaced by U+FFFD counts as one.
TEST(TerminalText, CutAfterSoManyCodePoints) {
  const struct {
    std::string bytes;
    size_t limit;
    std::string shown;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"abc", 3, "abc"},
      {"abc", 0, ""},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},  // characters, not bytes
      {"\x1b[2J", 2, r + "["},                              // a replaced control counts as one
  };
  for (const auto& c : cases) {
    std::string out;
    appendVisibleText(c.bytes, out, c.limit);
    EXPECT_EQ(out, c.shown) << c.bytes << " cut at " << c.limit;
  }
}

}  // namespace
}  // namespace velloran
