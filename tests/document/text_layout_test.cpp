/*
 * Table tests for `layoutText`, which lays plain text out line by line. CR LF, a lone CR and a
 * lone LF each break a line, a tab becomes a blank and other controls are dropped. URLs of known
 * schemes become links that cover their own text. `layoutTextWrapped` binds the hard-wrap setting
 * so the same `checkLayout` tables run with it, while plain `layoutText` keeps long lines whole.
 * The capacity tests check that a failure leaves only `kIntro` and the message.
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

// Every error text in this file starts with this line.
constexpr std::string_view kIntro = "Error parsing Text content:\n";

class TextLayout : public ::testing::Test {};

// Plain text with the user's hard wrap on.
void layoutTextWrapped(std::string_view content, RectT<int> area, FlatDocument& doc) {
  // Binds `PlainTextWrap::Hard` so the function fits the three-argument `LayoutEntry` shape that
  // `checkLayout` and `layOut` call.
  layoutText(content, area, doc, PlainTextWrap::Hard);
}

// LF then CR is two breaks, not one pair, so "a\n\rb" has an empty line between "a" and "b".
TEST_F(TextLayout, LinesAndBreaks) {
  const std::vector<LayoutCase> cases = {
      {"CR LF", "a\r\nb", 80, "a\nb\n"},
      {"lone LF", "a\nb", 80, "a\nb\n"},
      {"lone CR", "a\rb", 80, "a\nb\n"},
      {"break at the end starts no line", "a\n", 80, "a\n"},
      {"one break is one empty line", "\n", 80, "\n"},
      {"LF then CR is two breaks", "a\n\rb", 80, "a\n\nb\n"},
      {"empty content gives no lines", "", 80, ""},
      {"tab becomes a space, controls dropped",
       "a\tb\x01"
       "c",
       80, "a bc\n"},
      {"long line is kept whole without the wrap setting", std::string(200, 'x'), 80,
       std::string(200, 'x') + "\n"},
  };
  for (const auto& c : cases) checkLayout(layoutText, c);
}

// With hard wrap, a URL's link range follows its text across an inserted break, as in
// "http:/\n/h/abc", while the link's URL stays unbroken. A break directly before or after the URL
// stays outside the range.
TEST_F(TextLayout, HardWrapWhenSet) {
  const std::vector<LayoutCase> cases = {
      {"200 characters at width 80", std::string(200, 'x'), 80,
       std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(40, 'x') + "\n"},
      // The hard wrap already ended the line; the line's own break follows.
      {"line of exactly the width", "abc", 3, "abc\n\n"},
      {"break inside a URL lies inside its range",
       "see http://h/abc",
       10,
       "see http:/\n/h/abc\n",
       {{"http:/\n/h/abc", "http://h/abc"}}},
      {"break right after a URL is not part of it",
       "x http://h",
       10,
       "x http://h\n\n",
       {{"http://h", "http://h"}}},
      {"break right before a URL is not part of it",
       "abcd http://h",
       5,
       "abcd \nhttp:\n//h\n",
       {{"http:\n//h", "http://h"}}},
  };
  for (const auto& c : cases) checkLayout(layoutTextWrapped, c);
}

TEST_F(TextLayout, UrlsBecomeLinks) {
  const std::vector<LayoutCase> cases = {
      {"tab before a URL",
       "\thttp://a.b/c",
       80,
       " http://a.b/c\n",
       {{"http://a.b/c", "http://a.b/c"}}},
      {"two-byte character before a URL",
       "\xC3\xA9 gopher://h/1",
       80,
       "\xC3\xA9 gopher://h/1\n",
       {{"gopher://h/1", "gopher://h/1"}}},
      {"comma is a URL character, space ends it",
       "gemini://h/p, next",
       80,
       "gemini://h/p, next\n",
       {{"gemini://h/p,", "gemini://h/p,"}}},
      {"table order, not position: the https URL is skipped",
       "https://a.example then http://b.example",
       80,
       "https://a.example then http://b.example\n",
       {{"http://b.example", "http://b.example"}}},
      {"characters before the scheme are not part of it",
       "xhttp://h",
       80,
       "xhttp://h\n",
       {{"http://h", "http://h"}}},
      {"bare scheme is a URL", "http:// x", 80, "http:// x\n", {{"http://", "http://"}}},
      {"scheme names are case-sensitive", "HTTP://h Gemini://h", 80, "HTTP://h Gemini://h\n"},
      {"quote, angle bracket and high bytes end a URL",
       "<http://h/a>\"",
       80,
       "<http://h/a>\"\n",
       {{"http://h/a", "http://h/a"}}},
      {"every listed punctuation is kept",
       "http://h/-_.~:@/?&=#%+[]!$()*,;x",
       80,
       "http://h/-_.~:@/?&=#%+[]!$()*,;x\n",
       {{"http://h/-_.~:@/?&=#%+[]!$()*,;x", "http://h/-_.~:@/?&=#%+[]!$()*,;x"}}},
      {"several URLs of one scheme, in order",
       "http://a http://b",
       80,
       "http://a http://b\n",
       {{"http://a", "http://a"}, {"http://b", "http://b"}}},
      {"after the first URL the search starts again in table order",
       "gemini://a https://b http://c gophers://d",
       80,
       "gemini://a https://b http://c gophers://d\n",
       {{"http://c", "http://c"}, {"gophers://d", "gophers://d"}}},
      {"a URL never spans two lines",
       "http://a\nb/c",
       80,
       "http://a\nb/c\n",
       {{"http://a", "http://a"}}},
      {"URLs on later lines point at their own text",
       "one\nhttp://x",
       80,
       "one\nhttp://x\n",
       {{"http://x", "http://x"}}},
  };
  for (const auto& c : cases) checkLayout(layoutText, c);
}

TEST_F(TextLayout, TheWrapSettingIsTheCallers) {
  // Hard wrap ends "abc" and "def" at width 3, and the line's own break then adds an empty line,
  // giving "abc\ndef\n\n".
  layOut(layoutTextWrapped, "abcdef", {0, 0, 3, 24});
  EXPECT_EQ(testing::textOf(document), "abc\ndef\n\n");
  layOut(layoutText, "abcdef", {0, 0, 3, 24});
  EXPECT_EQ(testing::textOf(document), "abcdef\n");
}

TEST_F(TextLayout, CapacityErrorsReplaceThePage) {
  const RectT<int> area{0, 0, 80, 30};
  std::string manyUrls;
  for (int i = 0; i <= 1000; ++i) manyUrls += "http://h/" + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1,001 URLs", manyUrls, "Link limit reached (1000)"},
      {"text beyond 250,000 code points", std::string(250'000, 'x'),
       "Page too long to lay out (the limit is 250,000 characters)"},
      {"URLs beyond the string pool",
       std::string(100'000, 'a') + " http://" + std::string(100'000, 'b'), "Out of memory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(layoutText, c.input, area);
    testing::expectErrorText(kIntro, c.message, area);
  }
}

TEST_F(TextLayout, FullTextIsReportedBeforeTheLinkLimitOfTheSameLine) {
  // The line both overflows the text and holds the 1,001st URL: the line is
  // written before its links are added, so the text overflow is reported.
  std::string line;
  for (int i = 0; i <= 1000; ++i) line += "http://h ";
  line += std::string(250'000, 'x');
  const RectT<int> area{0, 0, 80, 30};
  layOut(layoutText, line, area);
  testing::expectErrorText(kIntro, "Page too long to lay out (the limit is 250,000 characters)",
                           area);
}

}  // namespace
}  // namespace velloran
