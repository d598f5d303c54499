/*
 * Table tests for `layoutMarkdown`. Each row goes through `checkLayout`, which lays the input into
 * the global document at the row's width and compares the text with the ranges of links and
 * headings. It also checks that the bounds span the width and are as high as the count of line
 * breaks. The cases fix the line-by-line subset the layout reads: headings, bullet and numbered
 * items with hanging indents, unwrapped code lines, quotes, image placeholders, rules and inline
 * links. Other marks are left as written. The last test shows that any capacity overflow replaces
 * the page with the Markdown error text.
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

// Worked case: at width 8, "  aaaa " takes 7 columns and "bbbb" would end at 11. The break
// therefore goes before "bbbb", which continues under the first non-blank at column 2.
TEST(MarkdownLayout, LinesAndText) {
  const std::vector<LayoutCase> cases = {
      {"empty input", "", 40, ""},
      {"consecutive lines are not joined", "one\ntwo", 40, "one\ntwo\n"},
      {"empty source line gives an empty line", "one\n\ntwo", 40, "one\n\ntwo\n"},
      {"CR LF, lone CR and lone LF", "a\r\nb\rc\nd", 40, "a\nb\nc\nd\n"},
      {"hyphen and blank is ordinary text", "- item", 40, "- item\n"},
      {"emphasis and inline code are shown as written", "*a* `b` _c_", 40, "*a* `b` _c_\n"},
      {"indented text continues under its first non-blank", "  aaaa bbbb", 8, "  aaaa \n  bbbb\n"},
      {"single space at the wrap point is dropped", "aaaa bbbb", 4, "aaaa\nbbbb\n"},
  };
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

// A heading's range covers the whole written line, marks included, and its level is the count of
// leading '#'. So "########x" gives level 8.
TEST(MarkdownLayout, Headings) {
  const std::vector<LayoutCase> cases = {
      {"one mark", "# Word", 40, "# Word\n", {}, {{"# Word", 1}}},
      {"three marks", "### Word", 40, "### Word\n", {}, {{"### Word", 3}}},
      {"no blank needed, no upper bound", "########x", 40, "########x\n", {}, {{"########x", 8}}},
      {"a link inside a heading",
       "# See [docs](d.md)",
       40,
       "# See docs\n",
       {{"docs", "d.md"}},
       {{"# See docs", 1}}},
  };
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

// The continuation indent equals the width of the marker and its leading blanks: "* " gives 2, "
// * " gives 4 and "12. " gives 4. Any other form is laid out as plain text, which wraps to column
// 0.
TEST(MarkdownLayout, ListItems) {
  const std::vector<LayoutCase> cases = {
      {"bullet continues two columns in", "* aaaa bbbb cccc", 10, "* aaaa \n  bbbb \n  cccc\n"},
      {"bullet with two leading blanks continues four in", "  * aaaa bbbb", 10,
       "  * aaaa \n    bbbb\n"},
      {"two-digit number continues four in", "12. aaaa bbbb", 10, "12. aaaa \n    bbbb\n"},
      {"number and full stop at the end of the line", "12.", 40, "12.\n"},
      {"number followed by a blank is text", "2024 aaaa", 6, "2024 \naaaa\n"},
      {"number followed by another character is text", "12) aaaa bbbb", 10, "12) aaaa \nbbbb\n"},
      {"full stop followed by a non-blank is text", "1.5 aaaa bbbb", 10, "1.5 aaaa \nbbbb\n"},
      {"asterisk without a blank is text", "*aaaa bbbb", 6, "*aaaa \nbbbb\n"},
      {"a wrapped link in an item continues under the item",
       "* [aaaa bbbb](u)",
       7,
       "* aaaa \n  bbbb\n",
       {{"aaaa \n  bbbb", "u"}}},
  };
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

TEST(MarkdownLayout, CodeLines) {
  // The 60-character words at width 10 show that code lines are never wrapped.
  const std::string longWord(60, 'x');
  const std::vector<LayoutCase> cases = {
      {"four blanks", "    word", 40, "    word\n"},
      {"a tab shows the same", "\tword", 40, "    word\n"},
      {"never wrapped", "    " + longWord + " " + longWord, 10,
       "    " + longWord + " " + longWord + "\n"},
      {"more blanks are kept after the first four", "      x", 40, "      x\n"},
      {"tab becomes a blank, controls dropped",
       "\ta\tb\x01"
       "c",
       40, "    a bc\n"},
      {"brackets and marks are not interpreted", "    [a](u) # h", 40, "    [a](u) # h\n"},
      {"three blanks and a tab is a text line, whose tab writes nothing", "   \tx", 40, "   x\n"},
  };
  // A tab used as the marker shows as four blanks, while later tabs become single blanks. Three
  // blanks and a tab are no marker, so that line is text and its tab writes nothing.
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

// Worked case: at width 10, "> aaaa " takes 7 columns and "bbbb" would reach 11. It wraps, and the
// "> " marker is written again at the start of the new line.
TEST(MarkdownLayout, Quotes) {
  const std::vector<LayoutCase> cases = {
      {"marker kept and repeated on wrapped lines", "> aaaa bbbb cccc", 10,
       "> aaaa \n> bbbb \n> cccc\n"},
      {"the next line has no prefix", "> a\nbbbb cccc", 5, "> a\nbbbb \ncccc\n"},
      {"\">\" without a blank is text", ">aaaa bbbb", 6, ">aaaa \nbbbb\n"},
  };
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

// An image is shown as a placeholder "[IMG:text]", or "[IMG]" when its text is empty or unclosed,
// and the placeholder is a link to the URL (empty when unclosed). A rule is one blank and then
// width − 2 hyphens, so width 40 gives 38 hyphens. At any width of 2 or less only the blank is
// written.
TEST(MarkdownLayout, ImagesAndRules) {
  const std::vector<LayoutCase> cases = {
      {"image with text and URL",
       "![A cat](cat.png)",
       40,
       "[IMG:A cat]\n",
       {{"[IMG:A cat]", "cat.png"}}},
      {"empty brackets", "![](x.png)", 40, "[IMG]\n", {{"[IMG]", "x.png"}}},
      {"text after the image is not shown",
       "![a](u) more words",
       40,
       "[IMG:a]\n",
       {{"[IMG:a]", "u"}}},
      {"no closing bracket: no text, no URL", "![abc", 40, "[IMG]\n", {{"[IMG]", ""}}},
      {"no closing parenthesis: no URL", "![a](u", 40, "[IMG:a]\n", {{"[IMG:a]", ""}}},
      {"nested brackets in the text",
       "![a [b] c](u)",
       40,
       "[IMG:a [b] c]\n",
       {{"[IMG:a [b] c]", "u"}}},
      {"image text wraps without indent and keeps a blank",
       "![one two three](u)",
       8,
       "[IMG:one\n two \nthree]\n",
       {{"[IMG:one\n two \nthree]", "u"}}},
      {"rule at width 40", "---", 40, " " + std::string(38, '-') + "\n"},
      {"rest of a rule line is not shown", "--- title", 10, " --------\n"},
      {"rule at width 2 has no hyphens", "---", 2, " \n"},
      {"rule narrower than 2 writes only the blank", "---", 1, " \n"},
      {"rule at width 0 writes only the blank", "---", 0, " \n"},
  };
  // In the image wrap case, the blank after "one" is kept and starts the second line, and the link
  // range covers both breaks.
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

TEST(MarkdownLayout, InlineLinks) {
  const std::vector<LayoutCase> cases = {
      {"link in a sentence shows only its text",
       "See [the docs](d.md) now",
       40,
       "See the docs now\n",
       {{"the docs", "d.md"}}},
      {"blank between bracket and parenthesis: no link", "[a] (u)", 40, "[a] (u)\n"},
      {"nested brackets kept in the link text",
       "[a [b] c](u)",
       40,
       "a [b] c\n",
       {{"a [b] c", "u"}}},
      {"URL cut at the first closing parenthesis",
       "[w](http://x/a_(b))",
       40,
       "w)\n",
       {{"w", "http://x/a_(b"}}},
      {"no closing parenthesis: shown as written", "[a](u", 40, "[a](u\n"},
      {"unmatched bracket: shown as written", "[a b", 40, "[a b\n"},
      {"bracket inside a word is ordinary", "x[a](u)", 40, "x[a](u)\n"},
      {"empty link text", "[](u)", 40, "\n", {{"", "u"}}},
      {"text right after the link", "[a](u)b", 40, "ab\n", {{"a", "u"}}},
      {"two links on a line", "[a](u) [b](v)", 40, "a b\n", {{"a", "u"}, {"b", "v"}}},
      {"link text wraps at the width",
       "xx [aaaa bbbb](u)",
       6,
       "xx \naaaa \nbbbb\n",
       {{"\naaaa \nbbbb", "u"}}},
      // A "[" that starts no link is put without a wrap test.
      {"stray bracket may pass the width", "abcd [x", 5, "abcd [\nx\n"},
      {"stray brackets one after another", "[[[", 40, "[[[\n"},
      {"inner link after a stray outer bracket", "[[a](u)", 40, "[a\n", {{"a", "u"}}},
      {"nested pair not followed by a parenthesis", "[[a]] [b](v)", 40, "[[a]] b\n", {{"b", "v"}}},
  };
  // In the stray-bracket case, "abcd " fills width 5 and "[" is put with no wrap test, which
  // reaches column 6. The wrap comes only before "x".
  for (const auto& c : cases) checkLayout(layoutMarkdown, c);
}

// Each row passes a limit of the layout. There are 1,001 headings or links against a limit of
// 1000, a never-wrapped code line of 250,000 'x' plus its indent, and a 100,000-byte link URL for
// the string pool. After a failure the document holds only the intro and the message.
TEST(MarkdownLayout, CapacityErrorsReplaceThePage) {
  const RectT<int> area{0, 0, 40, 30};
  std::string headings;
  for (int i = 0; i <= 1000; ++i) headings += "# h\n";
  std::string links;
  for (int i = 0; i <= 1000; ++i) links += "[a](u)\n";
  struct Case {
    const char* name;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1,001 headings", headings, "Heading limit reached (1000)"},
      {"1,001 links", links, "Link limit reached (1000)"},
      {"text full", "    " + std::string(250'000, 'x'),
       "Page too long to lay out (the limit is 250,000 characters)"},
      {"string pool full", "[a](" + std::string(100'000, 'u') + ")", "Out of memory."},
      {"a rule wider than the text", "---",
       "Page too long to lay out (the limit is 250,000 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A rule's length follows the width, so only the rule row gets a width of 300,000, which makes
    // its hyphens overflow the text.
    const RectT<int> wide = c.input == "---" ? RectT<int>{0, 0, 300'000, 30} : area;
    layOut(layoutMarkdown, c.input, wide);
    testing::expectErrorText("Error parsing Markdown content:\n", c.message, wide);
  }
}

}  // namespace
}  // namespace velloran
