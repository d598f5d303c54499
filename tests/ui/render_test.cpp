/*
 * Checks how frames are built and written, along with cursor moves, UTF-8 encoding, the window
 * title and heading jumps, all through the shared UI globals (document, viewport, selectedLink,
 * findMark, outputBuffer). The central test builds 400 random documents and requires composeFrame
 * to give exactly the bytes of referenceFrame, a plain walk that tests every link at every
 * character. Hand-written cases then fix single rules: blank rows above scrolled text, attribute
 * changes made while text is hidden or cut, the cut at viewport.w, replacement of controls, and
 * the status row. Loops call SetUp again on each pass so no state carries over, and CapturedOutput
 * catches what render and updateTitle send to stdout.
 */
#include "ui/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/char_width.h"
#include "core/terminal_text.h"
#include "tests/ui/ui_fixture.h"

namespace velloran {
namespace {

using testing::CapturedOutput;

// Every expected frame in these tests begins with these bytes, before any blank rows or text.
constexpr std::string_view kFrameStart = "\x1b[2J\x1b[0;0H";
// U+FFFD in UTF-8. Control characters, DEL, C1 characters and surrogates are drawn as this.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The frame walk written the plain way: every link tested at every index.
// The renderer must write exactly these bytes. Three rules of our own are
// part of it: controls and surrogates are shown as U+FFFD, the blank rows
// above a text scrolled below the top are at most a frame's height, and a
// line is cut before the first character that would end past viewport.w
// columns.
std::string referenceFrame() {
  std::string out(kFrameStart);
  // top is the first document line in view; a negative top means the text is scrolled down below
  // the frame's first row.
  const int64_t top = viewport.y;
  const int64_t bottom = top + viewport.h;
  // One blank row for each line above line zero, capped at viewport.h, and none when h is
  // negative. For example, top -3 with a larger h gives three "\r\n"; top -1000000 with h 4 gives
  // four.
  for (int64_t r = 0; r < std::min<int64_t>(-top, std::max(viewport.h, 0)); ++r) out += "\r\n";
  int64_t line = 0;
  int64_t lineColumns = 0;  // of every character of the line so far, drawn or not
  // These hold the attributes last written, so a sequence goes out only when the state changes.
  // That happens even for characters outside the view, which is why a view past the end still
  // carries the on/off pair.
  bool underlined = false;
  bool highlighted = false;
  for (uint64_t i = 0; i < document.text.count; ++i) {
    bool inLink = false;
    bool marked = false;
    // The selected link is highlighted instead of underlined. An index covered both by the
    // selected link and by another link gets both attributes.
    for (uint64_t k = 0; k < document.links.count; ++k) {
      const Link& link = document.links.items[k];
      if (link.start <= i && i < link.end) {
        if (static_cast<int64_t>(k) == selectedLink)
          marked = true;
        else
          inLink = true;
      }
    }
    // The find mark highlights on its own, so a match inside an unselected link is both underlined
    // and highlighted.
    if (findMark.start <= i && i < findMark.end) marked = true;
    if (inLink != underlined) {
      out += inLink ? "\x1b[4m" : "\x1b[24m";
      underlined = inLink;
    }
    if (marked != highlighted) {
      out += marked ? "\x1b[47m\x1b[30m" : "\x1b[39m\x1b[49m";
      highlighted = marked;
    }
    const char32_t c = document.text.items[i];
    if (c != U'\n') lineColumns += charWidth(c);
    if (top <= line && line < bottom) {
      if (c == U'\n') {
        out += "\r\n";
      } else if (lineColumns > viewport.w) {
        // past the frame's width: not drawn
      } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF)) {
        out += kReplacement;
      } else {
        appendUtf8(std::u32string_view(&c, 1), out);
      }
    }
    // The break comes after the attribute code, so the first character of the line below the view
    // still has its attribute changes written. The renderer must do the same.
    if (line >= bottom) break;
    if (c == U'\n') {
      ++line;
      lineColumns = 0;
    }
  }
  // One reset after the text, whatever attributes are still on.
  out += "\x1b[0m";
  // The status row is drawn only for a selectedLink inside the link list; the random test also
  // picks -1 and values past the end.
  if (selectedLink >= 0 && static_cast<uint64_t>(selectedLink) < document.links.count) {
    // The cursor goes to row viewport.h, column 0; the line is cleared and the highlight is turned
    // on.
    out += "\x1b[" + std::to_string(viewport.h) + ";0H\x1b[2K\x1b[47m\x1b[30m";
    // The URL is cut to viewport.w columns, and its controls are replaced like page text.
    appendVisibleText(document.links.items[selectedLink].url, out,
                      static_cast<size_t>(std::max(viewport.w, 0)));
    out += "\x1b[39m\x1b[49m";
  }
  return out;
}

// composeFrame appends to a caller's string, so a frame can be compared without touching the
// terminal.
std::string frame() {
  std::string out;
  composeFrame(out);
  return out;
}

class RenderTest : public testing::UiTest {};

TEST_F(RenderTest, MatchesThePlainWalkOnGeneratedDocuments) {
  std::mt19937 random(20240611);
  // Wide characters (U+3042, U+1F600) and a combining mark (U+0301) meet
  // the cut at the frame's width in every position.
  const char32_t alphabet[] = {U'a', U'b',  U' ',   U'\n', U'\n',    0xE9, 0x1F600,
                               0x1B, 0x9B,  0x7F,   U'\t', 0x110000, U'x', U'y',
                               U'z', U'\n', 0x3042, 0x301, 0xD800};
  // Both bounds are inclusive. The fixed seed makes every run draw the same 400 documents.
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Resets the shared UI state left by the previous round.
    SetUp();
    std::u32string text;
    const int length = pick(0, 300);
    for (int i = 0; i < length; ++i) text += alphabet[pick(0, std::size(alphabet) - 1)];
    setText(text);
    const int lineCount = static_cast<int>(std::count(text.begin(), text.end(), U'\n'));
    const int links = pick(0, 12);
    for (int k = 0; k < links; ++k) {
      // Starts may lie up to three past the text. One link in five gets an independent end, which
      // may come before its start; the others get a length of 0 to 40. Empty, reversed and
      // overhanging links are all covered.
      const int start = pick(0, length + 3);
      const int end = pick(0, 4) == 0 ? pick(0, length + 3) : start + pick(0, 40);
      // One URL in four carries control bytes for the status row to replace.
      addLink(start, end, pick(0, 3) == 0 ? "gemini://h/\x1b]0;x\x07" : "https://host/page");
    }
    // From -1 (none), through each link, to one or two past the last link.
    selectedLink = pick(-1, links + 1);
    if (pick(0, 2) == 0) {
      const int start = pick(0, length + 2);
      findMark = {static_cast<uint64_t>(start), static_cast<uint64_t>(start + pick(0, 8))};
    }
    // h may be 0. y runs from more than h rows above the text, which tests the blank-row cap, to
    // four lines past the last newline.
    viewport.h = pick(0, 12);
    viewport.w = pick(1, 40);
    viewport.y = pick(-viewport.h - 4, lineCount + 4);
    EXPECT_EQ(frame(), referenceFrame());
  }
}

TEST_F(RenderTest, BlankRowsAboveATextScrolledDown) {
  setText(U"one\ntwo\n");
  viewport.y = -3;
  EXPECT_EQ(frame(), std::string(kFrameStart) + "\r\n\r\n\r\none\r\ntwo\r\n\x1b[0m");
}

TEST_F(RenderTest, BlankRowsAreCappedAtTheFrameHeight) {
  setText(U"one\n");
  viewport.h = 4;
  viewport.y = -1'000'000;
  // A top a million rows above would mean a million blank rows; the cap at h 4 writes four, and
  // the one text line lies below the view.
  EXPECT_EQ(frame(), std::string(kFrameStart) + "\r\n\r\n\r\n\r\n\x1b[0m");
}

TEST_F(RenderTest, ViewPastTheEndDrawsNoTextButKeepsAttributes) {
  setText(U"ab\ncd\n");
  addLink(1, 4, "https://x/");
  viewport.y = 10;
  // No text is drawn, but the walk still passes the link's characters, so the underline goes on
  // and off before the reset.
  EXPECT_EQ(frame(), std::string(kFrameStart) + "\x1b[4m\x1b[24m\x1b[0m");
}

TEST_F(RenderTest, LinkFromAboveTheViewIsUnderlinedFromTheFirstVisibleCharacter) {
  setText(U"aa\nbb\ncc\n");
  addLink(1, 5, "https://x/");
  viewport.y = 1;
  viewport.h = 1;
  EXPECT_EQ(frame(), std::string(kFrameStart) + "\x1b[4mbb\x1b[24m\r\n\x1b[0m");
}

TEST_F(RenderTest, SelectedLinkIsInverseWithItsUrlOnTheStatusRow) {
  setText(U"go here\n");
  addLink(3, 7, "gemini://x/");
  selectedLink = 0;
  viewport.h = 5;
  // Inverse replaces the underline for the selected link. After the reset, the URL is written on
  // row 5, which is viewport.h.
  EXPECT_EQ(frame(), std::string(kFrameStart) +
                         "go \x1b[47m\x1b[30mhere\x1b[39m\x1b[49m\r\n\x1b[0m"
                         "\x1b[5;0H\x1b[2K\x1b[47m\x1b[30mgemini://x/\x1b[39m\x1b[49m");
}

TEST_F(RenderTest, FindMatchInsideAnUnselectedLinkIsUnderlinedAndInverse) {
  setText(U"abcdef");
  addLink(1, 5, "https://x/");
  findMark = {2, 4};
  // The order is: a plain, underline on at b, highlight on at c, highlight off at e, underline off
  // at f. The underline is switched before the highlight.
  EXPECT_EQ(frame(), std::string(kFrameStart) +
                         "a\x1b[4mb\x1b[47m\x1b[30mcd\x1b[39m\x1b[49me\x1b[24mf\x1b[0m");
}

TEST_F(RenderTest, ControlsFromThePageReachTheTerminalAsReplacementCharacters) {
  setText(
      U"a\x1b[2Jb\x9b"
      U"31mc\x7f\x07\u00e9" +
      std::u32string{0xDC00} + U"z");  // a lone surrogate has no UTF-8 form
  addLink(0, 1, "https://x/\x1b]0;owned\x07\xc2\x9b");
  selectedLink = 0;
  const std::string out = frame();
  const std::string r(kReplacement);
  // The selected link covers only 'a', so its highlight ends before the first replacement. ESC,
  // U+009B, DEL and BEL each become one U+FFFD while the printable rest of each sequence stays; é
  // keeps its two UTF-8 bytes, and the lone surrogate is replaced.
  EXPECT_NE(out.find("a\x1b[39m\x1b[49m" + r + "[2Jb" + r + "31mc" + r + r + "\xC3\xA9" + r + "z"),
            std::string::npos)
      << out;
  // In the URL, ESC, BEL and the two-byte UTF-8 form of a C1 control each become a single U+FFFD.
  EXPECT_NE(out.find("https://x/" + r + "]0;owned" + r + r), std::string::npos) << out;
}

TEST_F(RenderTest, StatusRowStopsShortOfTheLastColumn) {
  setText(U"x\n");
  addLink(0, 1, std::string(200, 'u'));
  selectedLink = 0;
  viewport.w = 79;
  const std::string out = frame();
  // A 200-character URL at width 79 shows exactly 79 characters between highlight on and highlight
  // off.
  EXPECT_NE(out.find("\x1b[47m\x1b[30m" + std::string(79, 'u') + "\x1b[39m\x1b[49m"),
            std::string::npos);
}

TEST_F(RenderTest, LinesWiderThanTheFrameAreCutAtItsLastColumn) {
  const struct {
    const char* name;
    std::u32string text;
    int width;
    std::string drawn;
  } cases[] = {
      {"a long line is cut, the next starts whole", U"abcdefgh\nxy\n", 5, "abcde\r\nxy\r\n"},
      {"a wide character that would end past the last column is left out", U"ab\u3042\u3042x", 5,
       "ab\u3042"},
      {"a wide character ending on the last column is drawn", U"ab\u3042\u3042", 6,
       "ab\u3042\u3042"},
      {"a mark after the last column joins the character before it", U"abcde\u0301f", 5,
       "abcde\u0301"},
      {"a mark after the cut goes with the character that did not fit", U"abcdef\u0301g", 5,
       "abcde"},
      {"zero-width joiners and variation selectors take no column",
       U"\U0001F469\u200D\U0001F4BB\u2764\uFE0Fa", 6, "\U0001F469\u200D\U0001F4BB\u2764\uFE0Fa"},
      {"a control shown as U+FFFD takes one column",
       U"ab\x1b"
       U"cd",
       3, "ab\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    setText(c.text);
    viewport.w = c.width;
    EXPECT_EQ(frame(), std::string(kFrameStart) + c.drawn + "\x1b[0m");
  }
}

TEST_F(RenderTest, AttributesAreKeptAcrossTheCutPartOfALine) {
  setText(U"abcdefgh\nz");
  addLink(2, 9, "https://x/");
  viewport.w = 4;
  // The link runs from index 2 through the newline at index 8. The underline stays on through the
  // hidden "efgh" and the line break, and goes off only before z.
  EXPECT_EQ(frame(), std::string(kFrameStart) + "ab\x1b[4mcd\r\n\x1b[24mz\x1b[0m");
}

TEST_F(RenderTest, StatusRowCountsColumns) {
  setText(U"x\n");
  // Four wide characters are eight columns: three fit in seven.
  addLink(0, 1, "\u3042\u3044\u3046\u3048");
  selectedLink = 0;
  viewport.w = 7;
  const std::string out = frame();
  EXPECT_NE(out.find("\x1b[47m\x1b[30m\u3042\u3044\u3046\x1b[39m\x1b[49m"), std::string::npos)
      << out;
}

TEST_F(RenderTest, RenderWritesTheFrameOnceAndClearsTheFlag) {
  setText(U"hello\n");
  redrawPending = true;
  CapturedOutput output;
  render();
  // One call to render sends one whole frame to stdout; nothing is left behind in outputBuffer.
  EXPECT_EQ(output.text(), std::string(kFrameStart) + "hello\r\n\x1b[0m");
  EXPECT_FALSE(redrawPending);
  EXPECT_TRUE(outputBuffer.empty());
}

TEST_F(RenderTest, StatusMessageShowsOnTheBottomRowOfOneFrame) {
  setText(U"x");
  viewport.h = 24;
  CapturedOutput output;
  showStatusMessage("Saved Downloads/a\x1b.txt");
  render();
  const std::string first = output.text();
  // With viewport.h 24 the message goes to row 25, and its ESC is replaced like page text.
  EXPECT_NE(first.find("\x1b[25;0H\x1b[2KSaved Downloads/a" + std::string(kReplacement) + ".txt"),
            std::string::npos);
  render();
  // The next frame has no message row, so a message lasts for a single frame.
  EXPECT_EQ(output.text().substr(first.size()), std::string(kFrameStart) + "x\x1b[0m");

  showStatusMessage("Saved " + std::string(100, 'n'));
  viewport.w = 20;
  render();
  // "Saved " plus 14 n is 20 columns: the message is cut to viewport.w.
  EXPECT_TRUE(output.text().ends_with("\x1b[2KSaved " + std::string(14, 'n')));
}

// The row is written as signed decimal, with column 0; a negative row is passed through as it is.
TEST(MoveCursor, WritesTheRowInDecimal) {
  const struct {
    int32_t row;
    const char* expected;
  } cases[] = {{0, "\x1b[0;0H"}, {1, "\x1b[1;0H"}, {24, "\x1b[24;0H"}, {-3, "\x1b[-3;0H"}};
  for (const auto& c : cases) {
    outputBuffer.clear();
    moveCursor(c.row);
    EXPECT_EQ(outputBuffer, c.expected);
  }
  // This test has no fixture, so it empties the shared buffer itself for the tests that follow.
  outputBuffer.clear();
}

TEST(AppendUtf8, EncodesEachCodePoint) {
  const struct {
    char32_t c;
    std::string bytes;
  } cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},
      {0, std::string(1, '\0')},
  };
  // Each length boundary is checked: 0x7F is one byte, 0x7FF two, 0x800 and 0xFFFF three, 0x10FFFF
  // four. A surrogate still gets three bytes, since the renderer replaces it before this point;
  // 0x110000 gives nothing, and NUL gives a single zero byte.
  for (const auto& c : cases) {
    std::string out;
    appendUtf8(std::u32string_view(&c.c, 1), out);
    EXPECT_EQ(out, c.bytes) << std::hex << static_cast<uint32_t>(c.c);
  }
}

// An empty title gives the bare name; otherwise " - " and the title follow. The sequence ends with
// ESC backslash. In the title, ESC and BEL become U+FFFD while the backslash stays.
TEST_F(RenderTest, TitleIsBrowserAndThePageTitleMadeHarmless) {
  const struct {
    const char* title;
    std::string expected;
  } cases[] = {
      {"", "\x1b]0;Browser\x1b\\"},
      {"Doc", "\x1b]0;Browser - Doc\x1b\\"},
      {"a\x1b\\\x07"
       "b",
       "\x1b]0;Browser - a\xEF\xBF\xBD\\\xEF\xBF\xBD"
       "b\x1b\\"},
  };
  for (const auto& c : cases) {
    // Each case stores its title into an emptied document.
    document.reset();
    document.title = document.strings.store(c.title);
    CapturedOutput output;
    updateTitle();
    EXPECT_EQ(output.text(), c.expected) << c.title;
    EXPECT_TRUE(outputBuffer.empty());
  }
}

class JumpToHeadingTest : public testing::UiTest {
 protected:
  // Forty lines with headings on lines 5, 15 and 25.
  void SetUp() override {
    UiTest::SetUp();
    setText(lines(40));
    // Each heading covers the first four characters of its line, so the heading's line is the line
    // of its start.
    for (int line : {5, 15, 25}) document.addHeading(lineStart(line), lineStart(line) + 4, 1);
  }
};

TEST_F(JumpToHeadingTest, MovesBetweenHeadings) {
  const struct {
    int32_t from;
    bool previous;
    int32_t to;
  } cases[] = {
      {0, false, 5},  {5, false, 15}, {10, false, 15}, {25, false, 25}, {30, false, 30},
      {-4, false, 5}, {99, false, 5}, {30, true, 25},  {25, true, 15},  {20, true, 15},
      {15, true, 5},  {5, true, 0},   {3, true, 0},    {0, true, 0},    {99, true, 0},
  };
  for (const auto& c : cases) {
    viewport.y = c.from;
    viewport.x = 3;
    selectedLink = 0;
    findMark = {1, 2};
    redrawPending = false;
    jumpToHeading(c.previous);
    SCOPED_TRACE(std::to_string(c.from) + (c.previous ? " M" : " m"));
    EXPECT_EQ(viewport.y, c.to);
    // Only a real move clears the selection, resets the horizontal scroll and asks for a frame;
    // landing where it started leaves all three alone.
    const bool moved = c.from != c.to;
    EXPECT_EQ(redrawPending, moved);
    EXPECT_EQ(selectedLink, moved ? -1 : 0);
    EXPECT_EQ(viewport.x, moved ? 0 : 3);
  }
}

TEST_F(JumpToHeadingTest, StartsOutsideTheTextCountAsLineZeroOrAreSkipped) {
  document.headings.clear();
  document.addHeading(lineStart(8), lineStart(8) + 1, 2);
  document.addHeading(1'000'000, 1'000'001, 2);
  viewport.y = 10;
  jumpToHeading(false);  // the only later heading lies outside the text
  EXPECT_EQ(viewport.y, 10);
  jumpToHeading(true);  // the outside start is at or after the top: its predecessor
  EXPECT_EQ(viewport.y, 8);
  document.headings.clear();
  jumpToHeading(true);
  EXPECT_EQ(viewport.y, 8);
}

}  // namespace
}  // namespace velloran
