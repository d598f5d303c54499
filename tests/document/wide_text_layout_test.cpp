// Every layout in terminal columns: CJK text, emoji and combining marks are
// wrapped by the columns they take, and a word longer than a line (a long
// address) is cut into lines of the width instead of running past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::headingsOf;
using testing::HeadingSpan;
using testing::layOut;
using testing::linksOf;
using testing::LinkSpan;
using testing::textOf;

// Checks that each layout wraps text by the terminal columns it takes, not by its bytes. Each
// WideCase goes through checkWide, which picks the layout, lays the input out in an area `width`
// columns wide and 24 rows tall, and compares the resulting text, link spans, heading spans and
// bounds width. Only the expected text, links and headings change from case to case. cutInto
// builds the expected text for long ASCII addresses, where one byte is one column.
const std::string kLongUrl = "https://example.org/" + std::string(280, 'a');  // 300 bytes

// `s` cut into lines of `first` bytes, then of `width` bytes, joined by
// line breaks: how an ASCII word longer than the line is written.
std::string cutInto(const std::string& s, size_t first, size_t width) {
  // The first line can be shorter than the rest. For example, cutInto(kLongUrl, 76, 80) gives
  // pieces of 76, 80, 80 and 64 bytes, because "See " has already taken 4 of the 80 columns.
  std::string out = s.substr(0, first);
  // substr clamps the last piece, so a remainder shorter than `width` stays whole. When `first` is
  // at least s.size(), the loop does not run and no break is added.
  for (size_t i = first; i < s.size(); i += width) out += "\n" + s.substr(i, width);
  return out;
}

// Only checkWide reads this. On swaps c.layout for layoutTextWrapped, and Off keeps the layout the
// case names.
enum class Wrap { Off, On };

struct WideCase {
  const char* name;
  LayoutEntry layout;
  std::string input;
  int width;
  std::string text;
  // Defaulted so a case can leave off its links or headings; leaving them off means none are
  // expected.
  std::vector<LinkSpan> links = {};
  std::vector<HeadingSpan> headings = {};
  Wrap plainTextWrap = Wrap::Off;
};

// Plain text with the user's hard wrap on.
void layoutTextWrapped(std::string_view content, RectT<int> area, FlatDocument& doc) {
  // Has the shape of a layout entry, so checkWide can choose it in place of c.layout.
  layoutText(content, area, doc, PlainTextWrap::Hard);
}

void checkWide(const WideCase& c) {
  SCOPED_TRACE(c.name);
  // With Wrap::On, c.layout is ignored, so the hard-wrap cases name layoutText only for the
  // reader.
  const LayoutEntry layout = c.plainTextWrap == Wrap::On ? layoutTextWrapped : c.layout;
  layOut(layout, c.input, {0, 0, c.width, 24});
  EXPECT_EQ(textOf(document), c.text);
  EXPECT_EQ(linksOf(document), c.links);
  EXPECT_EQ(headingsOf(document), c.headings);
  // The bounds take the requested width even when a line is longer. In the gopher case, 10 columns
  // of CJK text stay on one line while bounds.w is still 4.
  EXPECT_EQ(document.bounds.w, c.width);
}

TEST(WideTextLayout, AddressLongerThanALineIsCutAtTheWidth) {
  // 300 bytes cut at 80 gives lines of 80, 80, 80 and 60 bytes, joined by three breaks.
  const std::string pieces = cutInto(kLongUrl, 80, 80);
  const std::vector<WideCase> cases = {
      {"gemtext text line: a break before the address, then lines of 80", layoutGemini,
       "See " + kLongUrl, 80, "See \n" + pieces + "\n"},
      {"gemtext address at column 0 still gets its break first", layoutGemini, kLongUrl, 80,
       "\n" + pieces + "\n"},
      {"gemtext link line without a label stays one line",
       layoutGemini,
       "=> " + kLongUrl,
       80,
       kLongUrl + "\n",
       {{kLongUrl + "\n", kLongUrl}}},
      {"markdown text line", layoutMarkdown, "See " + kLongUrl, 80, "See \n" + pieces + "\n"},
      {"markdown link whose text is the address: the link covers its lines",
       layoutMarkdown,
       "[" + kLongUrl + "](" + kLongUrl + ")",
       80,
       "\n" + pieces + "\n",
       {{"\n" + pieces, kLongUrl}}},
      {"html link text: the link covers its lines",
       layoutHtml,
       "<p>See <a href=\"u\">" + kLongUrl + "</a></p>",
       80,
       "\nSee \n" + pieces + "\n",
       {{"\n" + pieces, "u"}}},
      {"plain text with the hard wrap: the link covers the address and its breaks",
       layoutText,
       "See " + kLongUrl,
       80,
       "See " + cutInto(kLongUrl, 76, 80) + "\n",
       {{cutInto(kLongUrl, 76, 80), kLongUrl}},
       {},
       Wrap::On},
      {"plain text without the hard wrap stays one line",
       layoutText,
       "See " + kLongUrl,
       80,
       "See " + kLongUrl + "\n",
       {{kLongUrl, kLongUrl}}},
  };
  for (const auto& c : cases) checkWide(c);
}

// CJK characters and these emoji take two columns each, and a combining mark takes none. In the
// heading case at width 10, five CJK characters fill one line, so "# " is followed by a break and
// then two lines of five and four characters.
TEST(WideTextLayout, WideCharactersAndMarks) {
  const std::vector<WideCase> cases = {
      {"gemtext heading of CJK text: the heading covers all its lines",
       layoutGemini,
       "# \u65E5\u672C\u8A9E\u306E\u898B\u51FA\u3057\u3067\u3059",
       10,
       "# \n\u65E5\u672C\u8A9E\u306E\u898B\n\u51FA\u3057\u3067\u3059\n",
       {},
       {{"# \n\u65E5\u672C\u8A9E\u306E\u898B\n\u51FA\u3057\u3067\u3059", 1}}},
      {"gemtext list item of emoji: two columns each, continued under the text", layoutGemini,
       "* \U0001F600\U0001F600\U0001F600 x", 6, "* \n  \U0001F600\U0001F600\n  \U0001F600 x\n"},
      {"gemtext quote with combining marks: e and U+0301 take one column", layoutGemini,
       "> cafe\u0301 cafe\u0301", 6, "> cafe\u0301\n> cafe\u0301\n"},
      {"markdown list item of CJK text", layoutMarkdown, "* \u65E5\u672C\u8A9E\u306E\u6587\u7AE0",
       8, "* \n  \u65E5\u672C\u8A9E\n  \u306E\u6587\u7AE0\n"},
      {"html flowing CJK word longer than the line", layoutHtml,
       "<p>\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3067\u3059</p>", 10,
       "\n\n\u65E5\u672C\u8A9E\u306E\u6587\n\u7AE0\u3067\u3059\n"},
      {"html heading covering a word cut at the width",
       layoutHtml,
       "<h1>" + std::string(12, 'a') + "</h1>",
       8,
       "\n# \naaaaaaaa\naaaa\n",
       {},
       {{"# \naaaaaaaa\naaaa", 1}}},
      {"html preformatted CJK text is cut at the width in columns", layoutHtml,
       "<pre>\u65E5\u672C\u8A9E\u306E\u6587</pre>", 8, "\n    \u65E5\u672C\n\u8A9E\u306E\u6587\n"},
      {"html preformatted wide character at the edge goes to the next line", layoutHtml,
       "<pre>abc\u65E5</pre>", 8, "\n    abc\n\u65E5\n"},
      {"html preformatted mark after the last column stays on the full line", layoutHtml,
       "<pre>abce\u0301f</pre>", 8, "\n    abce\u0301\nf\n"},
      {"plain text hard wrap counts columns",
       layoutText,
       "\u65E5\u672C\u8A9E\u306E\u6587",
       5,
       "\u65E5\u672C\n\u8A9E\u306E\n\u6587\n",
       {},
       {},
       Wrap::On},
      {"gopher display strings are not wrapped",
       layoutGopher,
       "1\u65E5\u672C\u8A9E\u306E\u6587\t/s\th\t70",
       4,
       "\u65E5\u672C\u8A9E\u306E\u6587\n",
       {{"\u65E5\u672C\u8A9E\u306E\u6587", "gopher://h:70/1/s"}}},
  };
  for (const auto& c : cases) checkWide(c);
}

}  // namespace
}  // namespace velloran
