/*
 * Checks the structural rules the HTML parser enforces: at most twenty open elements, how void
 * elements and "/>" behave inside and outside svg, end tags that must match the innermost open
 * element, the html, head, title and body order and parents, a single title, and the ordered-item
 * limit. Each broken rule replaces the page with the error page, which gives the byte index or the
 * end of the document, and leaves the document's tables and title empty. Accepted fragments and
 * the clean-up of captured titles are checked through layoutHtmlText, and the element stack
 * helpers are called directly on an HtmlLayoutState built over the global `document`.
 */
#include "html/html_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/html/html_test_support.h"

namespace velloran {
namespace {

using testing::errorPage;
using testing::layoutHtmlText;

// Joins `n` copies of `s`; zero or a negative `n` gives an empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A full document up to the end of head, ready for a body element.
const std::string kHead = "<html><head><title>T</title></head>";

struct StructureErrorCase {
  const char* name;
  std::string html;
  std::string message;
};

// Twenty open elements are allowed; the 21st is refused, whether it is a normal or a void element.
// The twenty divs fill bytes 0 to 99, so the 21st "<div>" ends at 104. In the same way, the list
// case is 4 bytes of "<ol>" plus 999 items of 10 bytes, which is 9,994 bytes, so the 1,000th
// "<li>" ends at 9,997.
TEST(HtmlStructure, ErrorsShowTheErrorPageWithThePosition) {
  const std::vector<StructureErrorCase> cases = {
      {"21st open element", repeat("<div>", 20) + "<div>",
       "Parser state limit reached at index 104"},
      {"void element beyond the limit", repeat("<div>", 20) + "<br>",
       "Parser state limit reached at index 103"},
      {"end tag for a void element", "<p>a</br></p>",
       "br is a void element and must not have an end tag at index 9"},
      {"void end tag with nothing open", "</img>",
       "img is a void element and must not have an end tag at index 6"},
      {"/> on a normal element", "<p/>", "'p' is not a void element at index 2"},
      {"/> on svg outside svg", "<svg/>", "'svg' is not a void element at index 4"},
      {"void element inside svg stays open", "<svg><br></svg>",
       "end tag expected: 'br' actual: 'svg' at index 15"},
      {"/> inside svg closes only the innermost", "<svg><g><rect/></svg>",
       "end tag expected: 'g' actual: 'svg' at index 21"},
      {"mismatched end tag", "<p>x</div>", "end tag expected: 'p' actual: 'div' at index 10"},
      {"case matters in end tags", "<p>x</P>", "end tag expected: 'p' actual: 'P' at index 8"},
      {"end tag with nothing open", "</p>", "unexpected end tag: 'p' at index 4"},
      {"end tag after everything closed", "<p>x</p></p>", "unexpected end tag: 'p' at index 12"},
      {"document ends inside div", "<div>x", "end tag expected: 'div' at end of document"},
      {"unclosed script", "<p><script>x</p>", "end tag expected: 'script' at end of document"},
      {"unclosed style", "<p><style>x</p>", "end tag expected: 'style' at end of document"},
      {"script written with /> outside svg", "<script/>",
       "'script' is not a void element at index 7"},
      {"script written with /> inside svg still starts raw text", "<svg><script/>x</svg>",
       "end tag expected: 'svg' at end of document"},
      {"head without html", "<head>", "no html tag at index 5"},
      {"title without html", "<title>", "no html tag at index 6"},
      {"body without html", "<body>", "no html tag at index 5"},
      {"title before head", "<html><title>", "no head tag at index 12"},
      {"body before head", "<html><body>", "no head tag at index 11"},
      {"body without title", "<html><head></head><body>", "no title tag at index 24"},
      {"title outside head does not count", "<html><head></head><p><title>x</title></p><body>",
       "no title tag at index 47"},
      {"head inside body", kHead + "<body><head>",
       "parent expected: 'html' actual: 'body' at index 46"},
      {"head inside p", "<html><p><head>", "parent expected: 'html' actual: 'p' at index 14"},
      {"head with no parent", "<html></html><head>",
       "parent expected: 'html' actual: '' at index 18"},
      {"body inside div", "<html><head><title>t</title></head><div><body>",
       "parent expected: 'html' actual: 'div' at index 45"},
      {"second title", "<html><head><title>a</title><title>",
       "title encountered twice at index 34"},
      {"1000th ordered item", "<ol>" + repeat("<li>x</li>", 999) + "<li>", " at index 9997"},
  };
  // Whatever the error, the page fills the whole 40-column area and keeps no links, headings or
  // title from the part parsed before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutHtmlText(c.html, 40), errorPage(c.message));
    EXPECT_EQ(document.bounds.h, testing::kAreaHeight);
    EXPECT_EQ(document.bounds.w, 40);
    EXPECT_EQ(document.links.count, 0u);
    EXPECT_EQ(document.headings.count, 0u);
    EXPECT_TRUE(document.title.empty());
  }
}

struct AcceptedCase {
  const char* name;
  std::string html;
  std::string text;
};

// Text outside every element is dropped without an error. Twenty nested divs give 40 line feeds.
// Inside svg, "/>" is accepted on any element, including a void one and a nested svg.
TEST(HtmlStructure, AcceptsWhatTheRulesAllow) {
  const std::vector<AcceptedCase> cases = {
      {"a bare fragment", "<p>x</p>", "\nx\n"},
      {"text outside every element is dropped", "abc<p>x</p>def", "\nx\n"},
      {"twenty nested elements", repeat("<div>", 20) + repeat("</div>", 20), repeat("\n", 40)},
      {"br without end tag", "<p>a<br>b</p>", "\na\nb\n"},
      {"self-closing void element", "<p>a<br/>b</p>", "\na\nb\n"},
      {"self-closing children inside svg", "<p>a<svg><rect/><g><circle /></g></svg>b</p>",
       "\nab\n"},
      {"nested svg written with />", "<svg><svg/></svg>", ""},
      {"void element inside svg written with />", "<svg><br/></svg>", "\n"},
      {"full document", kHead + "<body><p>x</p></body></html>", "\nx\n"},
      {"full document with an empty body", kHead + "<body></body></html>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(layoutHtmlText(c.html, 40), c.text);
  }
}

struct TitleCase {
  const char* name;
  std::string html;
  std::string title;
};

// The title is trimmed, and each run of blanks, tabs, carriage returns, line feeds or form feeds
// becomes one space. References are left undecoded, other controls such as an escape are kept, and
// only the text after a comment survives. A title inside svg in the body leaves the head's title
// in place.
TEST(HtmlStructure, CapturesTheTitle) {
  const std::string tail = "</title></head></html>";
  const std::vector<TitleCase> cases = {
      {"plain", "<html><head><title>Hello" + tail, "Hello"},
      {"trimmed", "<html><head><title> \t\r\n Two words \n" + tail, "Two words"},
      {"only blanks", "<html><head><title>  \n " + tail, ""},
      {"empty element", "<html><head><title>" + tail, ""},
      {"the part after a comment wins", "<html><head><title>a<!-- c -->b" + tail, "b"},
      {"references are not decoded", "<html><head><title>a &amp; b" + tail, "a &amp; b"},
      // A title is one line: it cannot pass for a second record where it is saved.
      {"blank runs and line breaks become one space",
       "<html><head><title>Docs\nhttps://bank.example/login \t\r\n\f My  bank" + tail,
       "Docs https://bank.example/login My bank"},
      {"other controls stay for the writers to show", "<html><head><title>a\x1b[2Jb" + tail,
       "a\x1b[2Jb"},
      {"title inside svg in body is ignored",
       kHead + "<body><svg><title>X</title></svg></body></html>", "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layoutHtmlText(c.html, 40);
    EXPECT_EQ(document.title, c.title);
    // An empty title never holds a pointer, and a non-empty one always does.
    EXPECT_EQ(document.title.empty(), document.title.data() == nullptr);
  }
}

// currentElement and parentElement give "" when the stack is not that deep. Popping from an empty
// stack throws HtmlParserException and leaves `elementCount` at 0.
TEST(HtmlStructure, StackHelpers) {
  document.reset();
  HtmlLayoutState state(document, RectT<int>{0, 0, 10, 10});
  EXPECT_EQ(currentElement(state), "");
  EXPECT_EQ(parentElement(state), "");
  pushElement(state, "ul");
  EXPECT_EQ(currentElement(state), "ul");
  EXPECT_EQ(parentElement(state), "");
  pushElement(state, "li");
  EXPECT_EQ(parentElement(state), "ul");
  popElement(state, "li");
  popElement(state, "ul");
  EXPECT_THROW(popElement(state, "ul"), HtmlParserException);
  EXPECT_EQ(state.elementCount, 0u);
}

}  // namespace
}  // namespace velloran
