/*
 * Checks selectNextLink and selectPreviousLink against a direct reference, referenceSelect, over
 * 600 seeded random documents and a set of hand-built layouts. Both versions pick the next or
 * previous link from a valid selection. Otherwise they use the find mark, then the first link that
 * touches or lies beyond the frame in the chosen direction, then the end of the list. After that
 * they clear the mark and scroll so the link is centred if its start is not shown.
 */
#include "ui/link_cycling.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/char_width.h"
#include "tests/ui/ui_fixture.h"

namespace velloran {
namespace {

// Link choice written the plain way: each position found by walking the text
// from its start. The cycling must choose the same link and scroll the same.
struct Position {
  int64_t column;
  int64_t line;
};

Position positionOf(uint64_t index) {
  Position p{0, 0};
  for (uint64_t i = 0; i < index; ++i) {
    if (document.text.items[i] == U'\n') {
      ++p.line;
      p.column = 0;
    } else {
      p.column += charWidth(document.text.items[i]);
    }
  }
  return p;
}

// The frame is half-open, so x = viewport.x + viewport.w is already outside.
bool inside(int64_t x, int64_t y) {
  return viewport.x <= x && x < viewport.x + viewport.w && viewport.y <= y &&
         y < viewport.y + viewport.h;
}

// Any cell of the 2×2 block starting at p counts, so a link starting one column left of the frame
// or on the line just above it still touches.
bool touches(Position p) {
  return inside(p.column, p.line) || inside(p.column + 1, p.line) || inside(p.column, p.line + 1) ||
         inside(p.column + 1, p.line + 1);
}

// Every selection clears the find mark and requests a redraw. A link whose start lies past the
// text never scrolls the view.
void referenceFinish() {
  findMark = {};
  redrawPending = true;
  const uint64_t i = document.links.items[selectedLink].start;
  if (i >= document.text.count) return;
  const Position p = positionOf(i);
  const bool shown = viewport.x <= p.column && p.column < viewport.x + viewport.w &&
                     viewport.y <= p.line && p.line < viewport.y + viewport.h - 1;
  if (!shown) viewport.y = static_cast<int32_t>(p.line - viewport.h / 2);
}

void referenceSelect(bool previous) {
  const auto count = static_cast<int64_t>(document.links.count);
  if (count == 0) return;
  // A valid selection simply steps, wrapping at both ends. An out-of-range index falls through to
  // the search below as if nothing were selected.
  if (selectedLink >= 0 && selectedLink < count) {
    selectedLink = previous
                       ? (selectedLink == 0 ? static_cast<int32_t>(count - 1) : selectedLink - 1)
                       : static_cast<int32_t>((selectedLink + 1) % count);
    referenceFinish();
    return;
  }
  selectedLink = -1;
  // Maps the scan step to an index, running from the last link backwards when going to the
  // previous link.
  const auto at = [&](int64_t step) { return previous ? count - 1 - step : step; };
  if (findMark.start != findMark.end) {
    for (int64_t step = 0; step < count && selectedLink < 0; ++step) {
      const Link& link = document.links.items[at(step)];
      // Going forward takes the first link ending after the mark's start; going back takes the
      // last link ending before it.
      if (previous ? link.end < findMark.start : link.end > findMark.start)
        selectedLink = static_cast<int32_t>(at(step));
    }
  }
  for (int64_t step = 0; step < count && selectedLink < 0; ++step) {
    const Link& link = document.links.items[at(step)];
    if (link.start >= document.text.count) continue;
    const Position p = positionOf(link.start);
    // Beyond means below the frame when going forward, or wholly above it (line < y) when going
    // back.
    const bool beyond = previous ? p.line + 1 <= viewport.y : p.line >= viewport.y + viewport.h;
    if (touches(p) || beyond) selectedLink = static_cast<int32_t>(at(step));
  }
  if (selectedLink < 0) selectedLink = previous ? static_cast<int32_t>(count - 1) : 0;
  referenceFinish();
}

class LinkCyclingTest : public testing::UiTest {
 protected:
  // Forty lines; each line's link covers its first four characters.
  void linkPerLine(std::initializer_list<int> lineNumbers) {
    setText(lines(40));
    for (int line : lineNumbers) addLink(lineStart(line), lineStart(line) + 4, "https://x/");
  }
};

TEST_F(LinkCyclingTest, MatchesThePlainChoiceOnGeneratedDocuments) {
  // A fixed seed makes every failing round repeatable through its SCOPED_TRACE number.
  std::mt19937 random(7);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SetUp();
    std::u32string text;
    const int length = pick(0, 400);
    // Wide characters and marks make columns differ from code points.
    const char32_t others[] = {U'a', U'a', U'a', 0x3042, 0x301};
    // 'a' appears three times among five choices, so most characters are one column wide.
    for (int i = 0; i < length; ++i) text += pick(0, 6) == 0 ? U'\n' : others[pick(0, 4)];
    setText(text);
    const int links = pick(0, 15);
    for (int k = 0; k < links; ++k) {
      // Links may start up to four characters past the text and may be empty, which exercises the
      // skip for starts beyond the text.
      const int start = pick(0, length + 4);
      addLink(start, start + pick(0, 30), "https://x/");
    }
    // Sometimes a selection is set, including −1 and indices one past the table.
    selectedLink = pick(0, 3) == 0 ? pick(-1, links + 1) : -1;
    if (pick(0, 2) == 0) {
      const int start = pick(0, length);
      findMark = {static_cast<uint64_t>(start), static_cast<uint64_t>(start + pick(0, 5))};
    }
    // The values are x, y, w and h, with y reaching a little above and below the text.
    viewport = {pick(0, 2) == 0 ? pick(0, 10) : 0, pick(-5, length / 4 + 5), pick(1, 30),
                pick(1, 15)};
    const bool previous = pick(0, 1) == 1;

    // Both versions must start from the same state, and the reference changes the selection, the
    // viewport and the find mark.
    const auto savedViewport = viewport;
    const auto savedSelection = selectedLink;
    const auto savedMark = findMark;
    referenceSelect(previous);
    const auto expectedViewport = viewport;
    const auto expectedSelection = selectedLink;
    viewport = savedViewport;
    selectedLink = savedSelection;
    findMark = savedMark;
    previous ? selectPreviousLink() : selectNextLink();
    EXPECT_EQ(selectedLink, expectedSelection);
    EXPECT_EQ(viewport.y, expectedViewport.y);
    EXPECT_EQ(viewport.x, expectedViewport.x);
  }
}

TEST_F(LinkCyclingTest, TabPrefersTheLineJustAboveTheFrame) {
  linkPerLine({2, 9, 15, 30});
  viewport.y = 10;
  selectNextLink();
  EXPECT_EQ(selectedLink, 1);  // line 9: not a shown start, so the view scrolls
  EXPECT_EQ(viewport.y, 9 - 24 / 2);
  EXPECT_TRUE(redrawPending);
}

TEST_F(LinkCyclingTest, TabScrollsOnlyForALinkNotShown) {
  linkPerLine({12, 33});
  viewport.y = 10;
  selectNextLink();
  EXPECT_EQ(selectedLink, 0);
  EXPECT_EQ(viewport.y, 10);
  selectNextLink();  // line 33 is the frame's last text row, where the URL is drawn
  EXPECT_EQ(selectedLink, 1);
  EXPECT_EQ(viewport.y, 33 - 12);
}

TEST_F(LinkCyclingTest, SelectionWrapsAroundBothWays) {
  linkPerLine({1, 2, 3});
  selectedLink = 2;
  selectNextLink();
  EXPECT_EQ(selectedLink, 0);
  selectPreviousLink();
  EXPECT_EQ(selectedLink, 2);
  selectPreviousLink();
  EXPECT_EQ(selectedLink, 1);
}

TEST_F(LinkCyclingTest, NothingBelowOrAboveFallsBackToTheEnds) {
  linkPerLine({1, 2, 3});
  viewport.y = 30;
  selectNextLink();
  EXPECT_EQ(selectedLink, 0);
  selectedLink = -1;
  viewport.y = -30;
  selectPreviousLink();
  EXPECT_EQ(selectedLink, 2);
}

TEST_F(LinkCyclingTest, PreviousTakesTheLastLinkAboveTheFrame) {
  linkPerLine({3, 5, 20, 38});
  viewport.y = 30;
  viewport.h = 5;
  selectPreviousLink();
  EXPECT_EQ(selectedLink, 2);
}

TEST_F(LinkCyclingTest, AFindMatchDecidesTheLinkAndGoes) {
  linkPerLine({1, 5, 9});
  findMark = {lineStart(5) + 1, lineStart(5) + 3};  // inside the second link
  selectNextLink();
  EXPECT_EQ(selectedLink, 1);
  EXPECT_EQ(findMark.start, findMark.end);

  selectedLink = -1;
  findMark = {lineStart(5) + 1, lineStart(5) + 3};
  selectPreviousLink();  // the last link that ends before the match
  EXPECT_EQ(selectedLink, 0);
}

TEST_F(LinkCyclingTest, NoLinksNoChange) {
  setText(lines(3));
  findMark = {1, 2};
  selectNextLink();
  selectPreviousLink();
  EXPECT_EQ(selectedLink, -1);
  // With no links, even the find mark and the redraw flag are left alone.
  EXPECT_EQ(findMark.end, 2u);
  EXPECT_FALSE(redrawPending);
}

}  // namespace
}  // namespace velloran
