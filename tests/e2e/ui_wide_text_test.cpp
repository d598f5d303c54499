// Pages of wide characters and of words longer than a line, on the screen:
// every frame fits it, whatever the page holds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

constexpr int kColumns = 80;
constexpr int kLastColumn = kColumns - 1;  // the frame never writes there
constexpr int kStatusRow = 23;
constexpr int kCjkLineLength = 79;  // code points; 158 columns

std::string utf8(char32_t c) {
  std::string out;
  utf8Append(c, out);
  return out;
}

// `count` CJK ideographs, from U+4E00 + `first` on.
std::string ideographs(int first, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += utf8(0x4E00 + static_cast<char32_t>((first + i) % 400));
  return out;
}

const std::string kHeading = "# \u898B\u51FA\u3057 Heading";
const std::string kSearchWord = "\u691C\u7D22\u8A9E";  // three ideographs: six cells
constexpr int kSearchWordAt = 45;                      // code points into its source line
const std::string kLongUrl = "https://example.org/" + std::string(280, 'a');  // 300 bytes
const std::string kCjkLinkUrl = "gemini://example.jp/" + ideographs(200, 120);
const std::string kCjkLinkLabel = "\u65E5\u672C\u8A9E\u306E\u30EA\u30F3\u30AF";  // 14 cells

// The heading, six lines of 79 ideographs, a line holding the 300-byte
// address, a link with a CJK address and label, a link shown as its
// 300-byte address, two more CJK lines (the second holding the search
// word) and more text below.
std::string widePage() {
  std::string page = kHeading + "\n";
  for (int i = 0; i < 6; ++i) page += ideographs(i * kCjkLineLength, kCjkLineLength) + "\n";
  page += "Address: " + kLongUrl + "\n";
  page += "=> " + kCjkLinkUrl + " " + kCjkLinkLabel + "\n";
  page += "=> " + kLongUrl + "\n";
  page += ideographs(0, kCjkLineLength) + "\n";
  page += ideographs(100, kSearchWordAt) + kSearchWord +
          ideographs(200, kCjkLineLength - kSearchWordAt - 3) + "\n";
  for (int i = 0; i < 20; ++i) page += ideographs(i * 7, kCjkLineLength) + "\n";
  return page;
}

// The document's lines as the dump writes them at the frame's width.
std::vector<std::string> dumpedLines(const std::string& directory) {
  const CapturedRun run =
      runWithoutTerminal({"--dump", "--width", "79", "wide.gmi"}, {}, directory);
  EXPECT_EQ(run.status.code, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a row shows of a line: the code points that fit in the frame's
// width, counting two cells for an ideograph, trailing blanks removed.
std::string shownPart(const std::string& line) {
  std::string out;
  int cells = 0;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    char32_t c;
    const char* next = utf8Decode(p, end, &c);
    const int width = c >= 0x3000 && c < 0xA000 ? 2 : 1;
    if (cells + width > kLastColumn) break;
    cells += width;
    out.append(p, next);
    p = next;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every text row shows its line of the document from `top` on, and the
// last column is empty on every row: nothing wrapped.
void expectFrameShowsLines(Browser& browser, const std::vector<std::string>& lines, int top,
                           int textRows) {
  for (int row = 0; row < textRows; ++row) {
    const size_t line = static_cast<size_t>(top + row);
    EXPECT_EQ(browser.row(row), line < lines.size() ? shownPart(lines[line]) : "")
        << "row " << row << "\n"
        << browser.pty().screenText();
  }
  for (int row = 0; row < browser.pty().rows(); ++row)
    EXPECT_EQ(browser.pty().cell(row, kLastColumn).text, " ") << "row " << row;
}

// Drawn in inverse colours over `cells` cells from `column`. libvterm keeps
// the attributes of a wide character in its first cell only (the second
// has no text), so only cells where a character starts are looked at.
bool inverse(Browser& browser, int row, int column, int cells) {
  for (int c = column; c < column + cells; ++c) {
    const CellInfo cell = browser.pty().cell(row, c);
    if (cell.text.empty()) continue;
    if (cell.background != 7 || cell.foreground != 0) return false;
  }
  return true;
}

TEST(UiWideText, EveryFrameFitsTheScreen) {
  Browser browser({{"wide.gmi", widePage()}}, {"wide.gmi"});
  const std::vector<std::string> lines = dumpedLines(browser.directory());
  ASSERT_GT(lines.size(), 60u);

  // The heading stays on the top row; the first CJK line is written in
  // rows of 39 ideographs after the break it gets for being wider than a
  // line.
  ASSERT_TRUE(browser.waitForRow(0, kHeading)) << browser.pty().screenText();
  EXPECT_EQ(browser.row(1), "");
  EXPECT_EQ(browser.row(2), ideographs(0, 39));
  EXPECT_EQ(browser.row(3), ideographs(39, 39));
  EXPECT_EQ(browser.row(4), ideographs(78, 1));
  expectFrameShowsLines(browser, lines, 0, 24);

  // Page Down: the address cut into rows of 79, the links below it.
  browser.press(keys::kPageDown);
  ASSERT_EQ(browser.row(1), "Address:") << browser.pty().screenText();
  for (int piece = 0; piece < 4; ++piece)
    EXPECT_EQ(browser.row(2 + piece), kLongUrl.substr(piece * 79, 79)) << "piece " << piece;
  EXPECT_EQ(browser.row(6), kCjkLinkLabel);
  EXPECT_EQ(browser.row(7), kLongUrl.substr(0, 79));  // the unwrapped link line, cut
  expectFrameShowsLines(browser, lines, 24, 24);

  // Tab: the CJK link is drawn in inverse, its address on the status row
  // cut at the frame's width: 20 bytes and 29 ideographs make 78 cells.
  browser.press(keys::kTab);
  EXPECT_TRUE(inverse(browser, 6, 0, 14));
  EXPECT_FALSE(inverse(browser, 6, 14, 1));
  EXPECT_EQ(browser.row(kStatusRow), "gemini://example.jp/" + ideographs(200, 29))
      << browser.pty().screenText();
  EXPECT_TRUE(inverse(browser, kStatusRow, 0, 78));
  EXPECT_EQ(browser.pty().cell(kStatusRow, kLastColumn).text, " ");

  // The next link: its cut line in inverse up to the last column but one.
  browser.press(keys::kTab);
  EXPECT_TRUE(inverse(browser, 7, 0, 79));
  EXPECT_EQ(browser.row(kStatusRow), kLongUrl.substr(0, 79));
  EXPECT_EQ(browser.pty().cell(7, kLastColumn).text, " ");
  browser.press(keys::kEscape);

  // The search prompt counts columns for its cursor; the match is drawn
  // in inverse over exactly its six cells.
  browser.press("/");
  browser.press(kSearchWord);
  EXPECT_EQ(browser.row(0), "/" + kSearchWord);
  EXPECT_EQ(browser.pty().cursor().column, 7);
  browser.press(keys::kEnter);
  int matchRow = -1;
  for (int row = 0; row < 24 && matchRow < 0; ++row)
    if (browser.row(row).find(kSearchWord) != std::string::npos) matchRow = row;
  ASSERT_GE(matchRow, 0) << browser.pty().screenText();
  // The word is the 46th ideograph of its line: the 7th of the line's
  // second row, at cell 12.
  EXPECT_EQ(browser.row(matchRow), ideographs(100 + 39, 6) + kSearchWord + ideographs(200, 30));
  EXPECT_TRUE(inverse(browser, matchRow, 12, 6));
  EXPECT_FALSE(inverse(browser, matchRow, 10, 2));
  EXPECT_FALSE(inverse(browser, matchRow, 18, 2));
  for (int row = 0; row < browser.pty().rows(); ++row)
    EXPECT_EQ(browser.pty().cell(row, kLastColumn).text, " ") << "row " << row;
}

// A prompt text wider than the row shows its end, with the cursor after it
// on the top row.
TEST(UiWideText, PromptShowsTheEndOfATextWiderThanTheRow) {
  Browser browser({{"wide.gmi", widePage()}}, {"wide.gmi"}, 25, 30);
  ASSERT_TRUE(browser.waitForRow(0, kHeading)) << browser.pty().screenText();
  browser.press("/");
  // 20 ideographs: 41 cells with the "/", on a row of 30. The end of the
  // text fills the row, and the cursor waits on its last character, on the
  // top row.
  browser.press(ideographs(0, 20));
  EXPECT_EQ(browser.row(0), ideographs(5, 15)) << browser.pty().screenText();
  EXPECT_EQ(browser.row(1), "");
  EXPECT_EQ(browser.pty().cursor().row, 0);
  EXPECT_GE(browser.pty().cursor().column, 28);
  browser.press(keys::kEscape);
  EXPECT_EQ(browser.row(0), kHeading);
}

}  // namespace
}  // namespace velloran::e2e
