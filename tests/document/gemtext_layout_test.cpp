/*
 * Checks layoutGemini one line type at a time, using table cases that checkLayout runs. Each case
 * gives an input and a width, the expected text, and where they matter the links (text and URL)
 * and headings (text and level). Links, headings, quotes, lists, preformatted blocks and plain
 * text each wrap differently. The last test goes past each limit of the document and expects the
 * page to be replaced by an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::checkLayout;
using testing::layOut;
using testing::LayoutCase;

// The first line of every gemtext error page, passed with each message to expectErrorText.
constexpr std::string_view kIntro = "Error parsing Gemini content:\n";
const std::string kWord8a = "aaaaaaaa";
const std::string kWord8b = "bbbbbbbb";
const std::string kWord8c = "cccccccc";
// Three 8-letter words take 26 columns. At width 20 the first two and the blank after them fit
// (18), and the third moves to the next line.
const std::string kThreeWords = kWord8a + " " + kWord8b + " " + kWord8c;

// A link line shows its label, or its URL when there is no label, on a line of its own that is
// never wrapped. The link's text includes the line break. Whitespace between URL and label is
// skipped, but the label's trailing spaces stay.
TEST(GemtextLayout, LinkLines) {
  const std::vector<LayoutCase> cases = {
      {"label shown, break belongs to the link",
       "=> gemini://h/ Home",
       80,
       "Home\n",
       {{"Home\n", "gemini://h/"}}},
      {"no label: the URL is shown",
       "=>gemini://h/p",
       80,
       "gemini://h/p\n",
       {{"gemini://h/p\n", "gemini://h/p"}}},
      {"tabs around the URL, label keeps trailing spaces",
       "=>\tdocs/a.gmi\t \tThe docs  ",
       80,
       "The docs  \n",
       {{"The docs  \n", "docs/a.gmi"}}},
      {"label is not wrapped and a tab becomes a space",
       "=> u a\tlong label",
       5,
       "a long label\n",
       {{"a long label\n", "u"}}},
      {"empty URL and label", "=>", 80, "\n", {{"\n", ""}}},
      {"link line after wrapped text starts on its own line",
       "abc def\n=> u L",
       4,
       "abc \ndef\nL\n",
       {{"L\n", "u"}}},
  };
  for (const auto& c : cases) checkLayout(layoutGemini, c);
}

// A heading keeps its '#' marks in the text, and its level is the count of marks with no upper
// bound, seven for "####### x". The heading's text spans all its wrapped lines but not the final
// break.
TEST(GemtextLayout, Headings) {
  const std::vector<LayoutCase> cases = {
      {"marks are kept and counted", "## Word", 80, "## Word\n", {}, {{"## Word", 2}}},
      {"no blank needed after the mark", "#Word", 80, "#Word\n", {}, {{"#Word", 1}}},
      {"level has no upper bound", "####### x", 80, "####### x\n", {}, {{"####### x", 7}}},
      {"a wrapped heading covers its lines", "# ab cd", 4, "# ab\ncd\n", {}, {{"# ab\ncd", 1}}},
      {"last line a heading: its break is counted", "a\n# H", 80, "a\n# H\n", {}, {{"# H", 1}}},
  };
  for (const auto& c : cases) checkLayout(layoutGemini, c);
}

// A quote repeats "> " on each wrapped line, and a list item continues two columns in, but only
// when a blank follows the marker. CR LF and lone CR both end lines. Controls below 0x20 are
// dropped while DEL stays.
TEST(GemtextLayout, QuotesListsAndText) {
  const std::vector<LayoutCase> cases = {
      {"quote repeats its marker on wrapped lines", "> " + kThreeWords, 20,
       "> " + kWord8a + " " + kWord8b + " \n> " + kWord8c + "\n"},
      {"list continues two columns in", "* " + kThreeWords, 20,
       "* " + kWord8a + " " + kWord8b + " \n  " + kWord8c + "\n"},
      {"\">\" without a blank is text", ">" + kThreeWords, 20,
       ">" + kWord8a + " " + kWord8b + " \n" + kWord8c + "\n"},
      {"\"*\" without a blank is text", "*x y", 80, "*x y\n"},
      {"text wraps at the width", kThreeWords, 20,
       kWord8a + " " + kWord8b + " \n" + kWord8c + "\n"},
      {"empty line", "a\n\nb", 80, "a\n\nb\n"},
      {"CR LF and lone CR separate lines", "a\r\nb\rc", 80, "a\nb\nc\n"},
      {"control characters dropped from text",
       "a\x01"
       "b\x7F",
       80, "ab\x7F\n"},
  };
  for (const auto& c : cases) checkLayout(layoutGemini, c);
}

// Between ``` fences, lines are indented four columns and never wrapped. Link and heading lines
// there are copied as plain text, and the fences and their alt text are not shown. An unclosed
// block runs to the end, and after a block the list indent starts again from zero.
TEST(GemtextLayout, PreformattedBlocks) {
  const std::string longLine(100, 'x');
  const std::vector<LayoutCase> cases = {
      {"lines indented four and never wrapped; fences leave no trace",
       "```\nfirst line\n" + longLine + "\n```\nafter", 20,
       "    first line\n    " + longLine + "\nafter\n"},
      {"blank line in a block is four spaces", "```\na\n\nb\n```", 80, "    a\n    \n    b\n"},
      {"alt text after the fence is not shown", "```ascii art\nx\n``` end", 80, "    x\n"},
      {"link and heading lines inside are copied as text", "```\n=> u L\n# H\n```", 80,
       "    => u L\n    # H\n"},
      {"tab becomes a space, controls dropped",
       "```\na\tb\x01"
       "c",
       80, "    a bc\n"},
      {"unclosed block runs to the end", "```\na", 80, "    a\n"},
      {"indent is back to zero after the block", "```\n```\n* " + kThreeWords, 20,
       "* " + kWord8a + " " + kWord8b + " \n  " + kWord8c + "\n"},
  };
  for (const auto& c : cases) checkLayout(layoutGemini, c);
}

// Each input goes one past a limit: 1,001 link lines, 1,001 headings, 250,000 characters in a
// block plus their indent, and a 100,000-byte URL in the string pool.
TEST(GemtextLayout, CapacityErrorsReplaceThePage) {
  const RectT<int> area{0, 0, 80, 30};
  std::string links;
  for (int i = 0; i <= 1000; ++i) links += "=> u" + std::to_string(i) + "\n";
  std::string headings;
  for (int i = 0; i <= 1000; ++i) headings += "# h\n";
  struct Case {
    const char* name;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1,001 links", links, "Link limit reached (1000)"},
      {"1,001 headings", headings, "Heading limit reached (1000)"},
      {"text full", "```\n" + std::string(250'000, 'x'),
       "Page too long to lay out (the limit is 250,000 characters)"},
      {"string pool full", "=> " + std::string(100'000, 'u'), "Out of memory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(layoutGemini, c.input, area);
    testing::expectErrorText(kIntro, c.message, area);
  }
}

}  // namespace
}  // namespace velloran
