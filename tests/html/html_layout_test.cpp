/*
 * Lays HTML out into terminal text at a chosen width and checks the result: flowing text and blank
 * handling, content dropped inside containers, blocks, lists and their counter, preformatted text
 * with its character references, the link and heading tables, the bounds, and the error page that
 * replaces everything on a syntax or capacity error. Each layout goes through layoutHtmlText into
 * the shared global `document`, so checks of `document.links`, `headings` or `bounds` always read
 * the result of the most recent layout call. The table-driven tests run through expectLayouts,
 * which names each failing case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/html/html_test_support.h"

namespace velloran {
namespace {

using testing::errorPage;
using testing::layoutHtmlText;
using testing::utf8Of;

// Joins `n` copies of `s`; zero or a negative `n` gives an empty string. Builds the long inputs
// that reach the limits below.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `width` is the number of columns of the layout area; `text` is the whole laid-out text expected
// back.
struct LayoutCase {
  const char* name;
  std::string html;
  int width;
  std::string text;
};

// Every case is laid out afresh, and a failing case does not stop the rest; the trace carries its
// name.
void expectLayouts(const std::vector<LayoutCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutHtmlText(c.html, c.width), c.text);
  }
}

// Opens a full document up to the end of head, so that a body element may follow it.
const std::string kHead = "<html><head><title>T</title></head>";

// Block elements start with a line feed, which gives the leading "\n" of most results. In the wrap
// case at width 9, "aaaa bbbb" fills all 9 columns, and the blank after it stays at the end of
// that line before "cccc" moves to the next.
TEST(HtmlLayout, FlowingText) {
  expectLayouts({
      {"paragraph of two words", "<p>two words</p>", 80, "\ntwo words\n"},
      {"whitespace run collapses to one blank", "<p>a   \nb</p>", 80, "\na b\n"},
      {"block element first gives an empty first line", "<div>x</div>", 80, "\nx\n"},
      {"line feed between paragraphs becomes a blank line",
       kHead + "<body><p>a</p>\n<p>b</p></body></html>", 80, "\na\n \nb\n"},
      {"nothing between paragraphs", kHead + "<body><p>a</p><p>b</p></body></html>", 80,
       "\na\n\nb\n"},
      {"leading blanks after a start tag are dropped", "<p> <b> x</b></p>", 80, "\nx\n"},
      {"a blank after an end tag stays", "<p>a<b>b</b> c</p>", 80, "\nab c\n"},
      {"a blank at the end of a run stays", "<p>a <b>b</b></p>", 80, "\na b\n"},
      {"blank after br is dropped", "<p>a<br> b</p>", 80, "\na\nb\n"},
      {"references are not decoded", "<p>a &amp; &lt;b&gt;</p>", 80, "\na &amp; &lt;b&gt;\n"},
      {"words wrap, the blank before the wrap stays", "<p>aaaa bbbb cccc</p>", 9,
       "\naaaa bbbb \ncccc\n"},
      {"width counts code points", "<p>h\xC3\xA9llo w\xC3\xB6rld</p>", 10,
       "\nh\xC3\xA9llo \nw\xC3\xB6rld\n"},
      {"a word wider than the area starts a line and is cut at the width", "<p>abcdefghij</p>", 4,
       "\n\nabcd\nefgh\nij\n"},
      {"inline and unknown elements flow", "<span>a</span><td>b c</td>", 80, "ab c"},
      {"script content never shows", "<p>a<script>var s = \"<p>\";</script>b</p>", 80, "\nab\n"},
      {"style content never shows", "<p>a<style>p > b { }</style>b</p>", 80, "\nab\n"},
  });
}

// Text placed directly inside html, head, ul, ol, dl or svg is thrown away; only the text of their
// allowed children, or of the element around svg, appears.
TEST(HtmlLayout, TextDroppedInsideContainers) {
  expectLayouts({
      {"html", "<html>junk</html>", 80, ""},
      {"head", "<html>x<head>junk</head></html>", 80, ""},
      {"ul", "<ul>junk<li>x</li></ul>", 80, "\n* x\n"},
      {"ol", "<ol>junk<li>x</li></ol>", 80, "\n1. x\n"},
      {"dl", "<dl>junk<dt>t</dt></dl>", 80, "\nt\n"},
      {"svg", "<p>a<svg>junk</svg></p>", 80, "\na\n"},
  });
}

// A rule is one blank followed by width minus 2 hyphens: 78 at 80 columns. At 2, 1 or 0 columns it
// is the blank alone. A dd indents by four columns, and its end brings the indent back to 0 even
// inside a list item, so "c" starts at the left edge.
TEST(HtmlLayout, BlocksQuotesAndRules) {
  expectLayouts({
      {"blockquote prefixes wrapped lines", "<blockquote>aaa bbb ccc</blockquote>", 10,
       "\n> aaa bbb \n> ccc\n"},
      {"definition list", "<dl><dt>term</dt><dd>aaa bbb ccc</dd></dl>", 12,
       "\nterm\n    aaa bbb \n    ccc\n"},
      {"dd end sets the indent back to 0", "<ul><li>a<dl><dd>b</dd></dl>c</li></ul>", 80,
       "\n* a\n    b\nc\n"},
      {"rule in 80 columns", "<hr>", 80, "\n " + repeat("-", 78) + "\n"},
      {"rule in 2 columns", "<hr>", 2, "\n \n"},
      {"rule in 1 column has no hyphens", "<hr>", 1, "\n \n"},
      {"rule in 0 columns has no hyphens", "<hr>", 0, "\n \n"},
      {"headings", "<h2>Title</h2><h6>x</h6>", 80, "\n## Title\n\n###### x\n"},
      {"section and friends are blocks", "<section>a</section><nav>b</nav>", 80, "\na\n\nb\n"},
  });
}

// The hanging indent matches the marker: 2 columns for "* ", 3 for "1. ". Nested lists share one
// counter, so after the nested items b and c (1 and 2) the outer d is numbered 3. After ten nested
// items the following list still starts at the left edge.
TEST(HtmlLayout, Lists) {
  expectLayouts({
      {"unordered", "<ul><li>one</li><li>two</li></ul>", 80, "\n* one\n* two\n"},
      {"hanging indent", "<ul><li>aaa bbb ccc ddd</li></ul>", 10, "\n* aaa bbb \n  ccc ddd\n"},
      {"ordered", "<ol><li>a</li><li>b</li></ol>", 80, "\n1. a\n2. b\n"},
      {"ordered hanging indent", "<ol><li>aaa bbb</li></ol>", 8, "\n1. aaa \n   bbb\n"},
      {"nested unordered", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>", 80,
       "\n* a\n  * b\n* c\n"},
      {"one counter: the outer list continues from the nested one",
       "<ol><li>a<ol><li>b</li><li>c</li></ol></li><li>d</li></ol>", 80,
       "\n1. a\n   1. b\n   2. c\n3. d\n"},
      {"a negative indent writes no blanks",
       "<ol><li>a<ol>" + repeat("<li>x</li>", 10) + "</ol></li></ol><ul><li>z</li></ul>", 80,
       "\n1. a\n   1. x\n   2. x\n   3. x\n   4. x\n   5. x\n   6. x\n   7. x\n   8. x\n"
       "   9. x\n   10. x\n\n* z\n"},
      {"li outside a list has no marker", "<div><li>x</li></div>", 80, "\nx\n"},
      {"999 items are fine", "<ol>" + repeat("<li></li>", 999) + "</ol>", 80,
       [] {
         // Each empty item gives a line holding only its marker, such as "\n7. ", and the last
         // item ends with one more line feed.
         std::string s;
         for (int i = 1; i <= 999; ++i) s += "\n" + std::to_string(i) + ". ";
         return s + "\n";
       }()},
  });
}

// Each preformatted line starts four blanks in and a tab becomes four blanks. At width 8,
// "abcdefgh" fills the line after its indent at "abcd", and "efgh" continues on the next line with
// no indent. Only decimal references ending in ";" are decoded, from 1 to U+10FFFF and never a
// surrogate; everything after the digits up to the ";" is swallowed, a control is dropped, and
// "&amp;" and "&quot;" are named forms that are decoded.
TEST(HtmlLayout, PreformattedText) {
  expectLayouts({
      {"keeps lines, indents, tabs and decodes", "<pre>a\tb &lt;c&gt;\nd</pre>", 80,
       "\n    a    b <c>\n    d\n"},
      {"leading line feed", "<pre>\nx</pre>", 80, "\n    \n    x\n"},
      {"carriage returns dropped", "<pre>a\r\nb</pre>", 80, "\n    a\n    b\n"},
      {"long line is cut at the width", "<pre>abcdefgh</pre>", 8, "\n    abcd\nefgh\n"},
      {"the width check follows a dropped carriage return", "<pre>\ra</pre>", 4, "\n    \na\n"},
      {"the width check follows the blanks of a line feed", "<pre>a\nb</pre>", 4,
       "\n    a\n\n    \nb\n"},
      {"ampersand decoded", "<pre>a &amp; b &quot;</pre>", 80, "\n    a & b \"\n"},
      {"numeric reference swallows up to ;", "<pre>&#65xyz;B</pre>", 80, "\n    AB\n"},
      {"numeric reference to a line feed", "<pre>a&#10;b</pre>", 80, "\n    a\n    b\n"},
      {"numeric reference to a tab", "<pre>a&#9;b</pre>", 80, "\n    a    b\n"},
      {"numeric reference to a control", "<pre>a&#1;b</pre>", 80, "\n    ab\n"},
      {"non-ASCII numeric references", "<pre>&#233;&#128512;&#1114111;</pre>", 80,
       "\n    \xC3\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\n"},
      {"hexadecimal not decoded", "<pre>&#x41;</pre>", 80, "\n    &#x41;\n"},
      {"no digits", "<pre>&#;&#a;</pre>", 80, "\n    &#;&#a;\n"},
      {"zero", "<pre>&#0;</pre>", 80, "\n    &#0;\n"},
      {"negative", "<pre>&#-65;</pre>", 80, "\n    &#-65;\n"},
      {"surrogate", "<pre>&#55296;&#57343;</pre>", 80, "\n    &#55296;&#57343;\n"},
      {"past U+10FFFF", "<pre>&#1114112;&#99999999999;</pre>", 80,
       "\n    &#1114112;&#99999999999;\n"},
      {"no semicolon", "<pre>&#65 &amp</pre>", 80, "\n    &#65 &amp\n"},
      {"other named references", "<pre>&nbsp;&copy;</pre>", 80, "\n    &nbsp;&copy;\n"},
      {"reference search stops at the text run", "<pre>&#65<b>;</b></pre>", 80, "\n    &#65;\n"},
      {"unknown element inside pre stays preformatted", "<pre><b>x  y</b></pre>", 80,
       "\n    x  y\n"},
      {"p inside pre flows", "<pre><p>x  y</p></pre>", 80, "\n    \nx y\n\n"},
  });
}

// Links are recorded in document order as a span of the laid-out text plus a url and a name. An
// image inside an anchor gives two entries over the same span: one for the image source and one
// for the anchor. A line feed in alt text becomes a blank.
TEST(HtmlLayout, LinksAndImages) {
  const std::string html =
      "<p><a href=\"u1\" name=\"n1\">one</a> <a href=\"u2\">two</a> "
      "<img src=\"i.png\" alt=\"cat\"> <img src=\"j.png\"> "
      "<a href=\"page\"><img src=\"k.png\" alt=\"a b\nc\"></a> <a name=\"top\">x</a></p>";
  // An image is an element like any other: the blank after it is dropped,
  // as after a start tag, because no flowing word followed the push.
  EXPECT_EQ(layoutHtmlText(html, 80), "\none two [IMG:cat][IMG][IMG:a b]x\n");
  // The expected text of the span and the link's url and name; "" is expected where the attribute
  // is absent.
  struct ExpectedLink {
    const char* text;
    const char* url;
    const char* name;
  };
  const std::vector<ExpectedLink> expected = {
      {"one", "u1", "n1"},    {"two", "u2", ""},          {"[IMG:cat]", "i.png", ""},
      {"[IMG]", "j.png", ""}, {"[IMG:a b]", "k.png", ""}, {"[IMG:a b]", "page", ""},
      {"x", "", "top"},
  };
  // Asserted first, so the loop below never reads past the end of the table.
  ASSERT_EQ(document.links.count, expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    // `start` and `end` index the document's text, which utf8Of turns back into UTF-8.
    const Link& link = document.links.items[i];
    EXPECT_EQ(utf8Of(document, link.start, link.end), expected[i].text);
    EXPECT_EQ(link.url, expected[i].url);
    EXPECT_EQ(link.name, expected[i].name);
  }
}

TEST(HtmlLayout, ImageMarksAreNotWrapped) {
  // Only the alt words wrap; the brackets may pass the width.
  EXPECT_EQ(layoutHtmlText("<p>abcd<img alt=\"xy zw\"></p>", 6), "\nabcd[IMG:\nxy zw]\n");
}

// Only heading elements are recorded. A heading's span includes its "## " marker, and its level
// comes from the tag, so h2 gives 2.
TEST(HtmlLayout, Headings) {
  layoutHtmlText("<p>x</p><h2>Two words</h2><h1>a</h1>", 80);
  ASSERT_EQ(document.headings.count, 2u);
  const Heading& h2 = document.headings.items[0];
  EXPECT_EQ(utf8Of(document, h2.start, h2.end), "## Two words");
  EXPECT_EQ(h2.level, 2);
  EXPECT_EQ(document.headings.items[1].level, 1);
}

// The width is the width of the area and the height counts lines: "\nx\n" is three lines. An empty
// page still has a height of 1.
TEST(HtmlLayout, BoundsOnSuccess) {
  layoutHtmlText("<p>x</p>", 30);
  EXPECT_EQ(document.bounds.x, 0);
  EXPECT_EQ(document.bounds.y, 0);
  EXPECT_EQ(document.bounds.w, 30);
  EXPECT_EQ(document.bounds.h, 3);
  EXPECT_EQ(layoutHtmlText("", 30), "");
  EXPECT_EQ(document.bounds.h, 1);
}

// In "1 < 2" the "<" is at index 15 and the blank after it, at 16, is no tag name. The error page
// fills the whole area height, and the heading laid out before the error is dropped.
TEST(HtmlLayout, SyntaxErrorReplacesThePage) {
  EXPECT_EQ(layoutHtmlText("<h1>a</h1><p>1 < 2</p>", 40),
            errorPage("invalid tag name at index 16"));
  EXPECT_EQ(document.bounds.h, testing::kAreaHeight);
  EXPECT_EQ(document.headings.count, 0u);
}

struct CapacityCase {
  const char* name;
  std::string html;
  std::string message;
};

// Each limit is passed by one: 1,001 links or headings. The text case is 25,001 runs of 10
// characters, which is 250,010 characters, just over 250,000. The last two cases fill the string
// pool with long attribute values or a long title.
TEST(HtmlLayout, CapacityErrorsReplaceThePage) {
  const std::vector<CapacityCase> cases = {
      {"link table", repeat("<a href=\"x\">a</a>", 1001), "Link limit reached (1000)"},
      {"heading table", repeat("<h1>a</h1>", 1001), "Heading limit reached (1000)"},
      {"text", "<p>" + repeat("abcdefghi ", 25'001) + "</p>",
       "Page too long to lay out (the limit is 250,000 characters)"},
      {"string pool through links",
       "<a href=\"" + std::string(60'000, 'u') + "\"></a><a href=\"" + std::string(60'000, 'v') +
           "\"></a>",
       "Out of memory."},
      {"string pool through the title",
       "<html><head><title>" + std::string(100'000, 't') + "</title></head></html>",
       "Out of memory."},
  };
  // After a capacity error the link and heading tables hold nothing, including entries added
  // before the limit was reached.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutHtmlText(c.html, 80), errorPage(c.message));
    EXPECT_EQ(document.links.count, 0u);
    EXPECT_EQ(document.headings.count, 0u);
  }
}

}  // namespace
}  // namespace velloran
