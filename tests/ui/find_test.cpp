/*
 * Checks the find code against simple reference versions: searchDocument against a brute-force
 * search that folds only ASCII letters, and cellIndexAt against a walk that counts lines and
 * columns. Both run on thousands of texts from fixed-seed generators, so any failure reproduces.
 * Hand-written cases then cover case folding, starts past the end, empty patterns, and findNext's
 * wrap-around, scrolling, handling of the selected link and pattern size limit. The UiTest fixture
 * supplies the global document and viewport along with setText, lines and lineStart.
 */
#include "ui/find.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/errors.h"
#include "core/utf8.h"
#include "tests/ui/ui_fixture.h"

namespace velloran {
namespace {

// Folds only A through Z, so é (0xE9) and É (0xC9) stay distinct.
char32_t fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The search written the plain way: the pattern decoded again at every
// candidate, every candidate compared code point by code point.
std::optional<FindMark> referenceSearch(std::string_view pattern, uint64_t s, bool backward) {
  const uint64_t n = document.text.count;
  const uint64_t e = utf8Length(pattern.data(), pattern.size());
  if (n == 0) return std::nullopt;
  const auto matchesAt = [&](uint64_t p) {
    const char* q = pattern.data();
    const char* end = q + pattern.size();
    for (uint64_t j = 0; q < end; ++j) {
      char32_t c;
      q = utf8Decode(q, end, &c);
      if (fold(document.text.items[p + j]) != fold(c)) return false;
    }
    return true;
  };
  if (!backward) {
    for (uint64_t p = s;; ++p) {
      // The check p >= n comes first, so n - p cannot wrap below zero.
      if (p >= n || n - p < e) return std::nullopt;
      if (matchesAt(p)) return FindMark{p, p + e};
    }
  }
  for (uint64_t p = s;; --p) {
    // Backward search may start past the end; the p + e <= n check keeps matchesAt inside the text
    // until p reaches a position where the pattern fits.
    if (p + e <= n && matchesAt(p)) return FindMark{p, p + e};
    if (p == 0) return std::nullopt;
  }
}

// The cell lookup written as the walk over the whole text.
int64_t referenceCellIndexAt(int32_t px, int32_t py) {
  int64_t x = 0;
  int64_t y = 0;
  for (uint64_t i = 0; i < document.text.count; ++i) {
    if (document.text.items[i] == U'\n') {
      ++y;
      x = 0;
      continue;
    }
    // With viewport.x 2 and w 3, for example, columns 1 through 5 pass.
    const bool near = x <= viewport.x + viewport.w && x + 1 >= viewport.x &&
                      y <= viewport.y + viewport.h && y + 1 >= viewport.y;
    if (near && x == px && y == py) return static_cast<int64_t>(i);
    ++x;
  }
  return -1;
}

// Decodes one code point per step with the same utf8Decode the pattern goes through.
std::u32string decode(std::string_view utf8) {
  std::u32string out;
  for (const char* p = utf8.data(); p < utf8.data() + utf8.size();) {
    char32_t c;
    p = utf8Decode(p, utf8.data() + utf8.size(), &c);
    out += c;
  }
  return out;
}

class FindTest : public testing::UiTest {};

TEST_F(FindTest, SearchMatchesThePlainSearchOnGeneratedTexts) {
  std::mt19937 random(99);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const char32_t alphabet[] = {U'a', U'A', U'b', U'B', U'\n', 0xE9, 0xC9};
  // A lone "\xC3" puts a truncated sequence into some patterns, so both searches must treat it the
  // same way.
  const char* pieces[] = {"a", "A", "b", "B", "\n", "\xC3\xA9", "\xC3\x89", "\xC3"};
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::u32string text;
    const int length = pick(0, 60);
    for (int i = 0; i < length; ++i) text += alphabet[pick(0, std::size(alphabet) - 1)];
    setText(text);
    std::string pattern;
    const int patternLength = pick(0, 4);
    for (int i = 0; i < patternLength; ++i) pattern += pieces[pick(0, std::size(pieces) - 1)];
    // Starts may lie up to 3 past the text, so both searches must handle starts beyond the end.
    const auto start = static_cast<uint64_t>(pick(0, length + 3));
    const bool backward = pick(0, 1) == 1;
    const auto expected = referenceSearch(pattern, start, backward);
    const auto actual = searchDocument(pattern, start, backward);
    ASSERT_EQ(actual.has_value(), expected.has_value())
        << "pattern '" << pattern << "' start " << start << (backward ? " backward" : "");
    if (expected) {
      EXPECT_EQ(actual->start, expected->start);
      EXPECT_EQ(actual->end, expected->end);
    }
  }
}

TEST_F(FindTest, CellIndexMatchesTheWalk) {
  std::mt19937 random(5);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 2000; ++round) {
    std::u32string text;
    const int length = pick(0, 80);
    for (int i = 0; i < length; ++i) text += pick(0, 4) == 0 ? U'\n' : U'x';
    setText(text);
    // The viewport may begin left of or above the text and may have zero width or height.
    viewport = {pick(-2, 4), pick(-3, 10), pick(0, 6), pick(0, 6)};
    const int32_t column = pick(-2, 12);
    const int32_t line = pick(-2, 20);
    EXPECT_EQ(cellIndexAt(column, line), referenceCellIndexAt(column, line))
        << "round " << round << " at " << column << "," << line;
  }
}

TEST_F(FindTest, SearchCases) {
  // The code points are A0 B1 C2 a4 b5 c6 a8 B9 c10 É12 t13 é14 x16, 17 in all, so é is found at
  // 14 and an empty backward search from 50 lands at 17.
  setText(decode("ABC abc aBc \xC3\x89t\xC3\xA9 x"));
  const struct {
    const char* pattern;
    uint64_t start;
    bool backward;
    std::optional<uint64_t> at;
    uint64_t length;
  } cases[] = {
      {"abc", 0, false, 0, 3},
      {"abc", 1, false, 4, 3},
      {"abc", 5, false, 8, 3},
      {"abc", 9, false, std::nullopt, 0},
      {"abc", 20, true, 8, 3},
      {"abc", 7, true, 4, 3},
      {"\xC3\xA9", 0, false, 14, 1},  // é does not find É
      {"t\xC3\xA9", 0, false, 13, 2},
      {"x", 100, true, 16, 1},  // a match that ends on the last code point
      {"x", 16, false, 16, 1},
      {"x", 17, false, std::nullopt, 0},
      {"", 3, false, 3, 0},
      {"", 50, true, 17, 0},
  };
  for (const auto& c : cases) {
    const auto m = searchDocument(c.pattern, c.start, c.backward);
    SCOPED_TRACE(std::string(c.pattern) + " from " + std::to_string(c.start));
    ASSERT_EQ(m.has_value(), c.at.has_value());
    if (m) {
      EXPECT_EQ(m->start, *c.at);
      EXPECT_EQ(m->end, *c.at + c.length);
    }
  }
  setText(U"");
  EXPECT_FALSE(searchDocument("a", 0, false));
  EXPECT_FALSE(searchDocument("a", 0, true));
}

TEST_F(FindTest, ForwardVisitsMatchesAndWrapsAround) {
  setText(lines(60, U"word "));
  // "word 1" is in lines 1 and 10..19.
  const std::vector<int> expectedLines = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 10};
  viewport.y = 5;
  for (int line : expectedLines) {
    findNext("WORD 1", false);
    EXPECT_EQ(findMark.start, lineStart(line)) << "line " << line;
    EXPECT_EQ(findMark.end, lineStart(line) + 6);
  }
  EXPECT_EQ(searchText.view(), "WORD 1");
}

TEST_F(FindTest, BackwardVisitsMatchesInReverseAndWraps) {
  setText(U"one x\ntwo x\nthree x\n");
  viewport.y = 0;
  viewport.h = 24;
  // The offsets are: "one x\n" puts x at 4, the next line starts at 6 with x at 10, and the third
  // starts at 12 with x at 18.
  const uint64_t first = 4;
  const uint64_t second = 10;
  const uint64_t third = 18;
  for (uint64_t at : {third, second, first, third}) {
    findNext("x", true);
    EXPECT_EQ(findMark.start, at);
  }
}

TEST_F(FindTest, FindScrollsToAMatchOutOfView) {
  setText(lines(100));
  findNext("line 70", false);
  EXPECT_EQ(findMark.start, lineStart(70));
  EXPECT_EQ(viewport.y, 70 - 12);
  EXPECT_TRUE(redrawPending);
}

TEST_F(FindTest, StartsAtTheSelectedLinkAndDropsTheSelection) {
  setText(U"x link x\n");
  addLink(2, 6, "https://x/");
  selectedLink = 0;
  findNext("x", false);
  // The search begins at the selected link, which spans 2 to 6, so the first x it meets is at 7,
  // not 0.
  EXPECT_EQ(findMark.start, 7u);
  EXPECT_EQ(selectedLink, -1);
}

TEST_F(FindTest, AnEmptyTopLineStartsFromTheBeginning) {
  setText(U"ab\n\nab\nab\n");
  viewport.y = 1;
  findNext("ab", false);  // line 1 has no cell to start from
  EXPECT_EQ(findMark.start, 0u);
}

TEST_F(FindTest, ANewPatternReplacesTheOldAndAnEmptyOneClearsIt) {
  setText(U"abc abc");
  findNext("abc", false);
  EXPECT_EQ(findMark.start, 0u);
  findNext("abc", false);
  EXPECT_EQ(findMark.start, 4u);
  findNext("c", false);  // a new pattern starts again from the view
  EXPECT_EQ(findMark.start, 2u);
  redrawPending = false;
  // An empty pattern empties the mark and the stored pattern and still asks for a redraw.
  findNext("", false);
  EXPECT_EQ(findMark.start, findMark.end);
  EXPECT_EQ(searchText.length, 0u);
  EXPECT_TRUE(redrawPending);
}

TEST_F(FindTest, NoMatchClearsTheMark) {
  setText(U"abc");
  findNext("b", false);
  EXPECT_EQ(findMark.start, 1u);
  findNext("zz", false);
  EXPECT_EQ(findMark.start, findMark.end);
  // A failed search keeps the pattern but leaves an empty mark.
  EXPECT_EQ(searchText.view(), "zz");
}

TEST_F(FindTest, PatternsOf100BytesDoNotFit) {
  setText(U"abc");
  EXPECT_NO_THROW(findNext(std::string(99, 'a'), false));
  // 99 bytes still fit, but 100 throws, and the stored pattern is left empty.
  EXPECT_THROW(findNext(std::string(100, 'a'), false), OutOfMemoryException);
  EXPECT_EQ(searchText.length, 0u);
}

}  // namespace
}  // namespace velloran
