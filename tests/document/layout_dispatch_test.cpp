/*
 * Tests how a page is sent to a layout and how the laid-out document is finished. chooseLayout
 * picks a layout function from the content type, then from the URL ending. layOutPage lays the
 * body out into the global document and sets its URL and title. urlFragment extracts a URL's
 * fragment, and scrollToAnchor moves a view to a named link. The last tests fill the string pool
 * until the URL or its title copy no longer fits.
 */
#include "document/layout_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "tests/document/layout_test_support.h"

namespace velloran {
namespace {

using testing::textOf;

// Lays a page out into the global document at 40 columns.
void layOut(std::string_view contentType, std::string_view url, std::string_view body,
            PlainTextWrap wrap = PlainTextWrap::Off, int width = 40) {
  // Height is always 24. Width and wrap setting are passed through to the layout.
  layOutPage({contentType, url, body, {0, 0, width, 24}, wrap}, document);
}

// text/html matches as a prefix, so "text/htmlx" is HTML. The other types match alone or with ';'
// parameters, blanks allowed before the ';'. Any other text type tries the URL ending and then
// falls back to plain text. A non-text type with no known ending gets nullptr, and so does upper
// case. An ending counts only at the very end, so a query, fragment or upper-case suffix stops it.
TEST(ChooseLayout, ContentTypeThenUrlEnding) {
  struct Case {
    const char* contentType;
    const char* url;
    LayoutEntry expected;
  };
  const std::vector<Case> cases = {
      {"text/plain", "", layoutText},
      {"text/html", "", layoutHtml},
      {"text/markdown", "", layoutMarkdown},
      {"text/gemini", "", layoutGemini},
      {"text/gopher", "", layoutGopher},
      // text/html by prefix, whatever follows.
      {"text/html; charset=utf-8", "", layoutHtml},
      {"text/htmlx", "", layoutHtml},
      {"text/htm", "", layoutText},
      // The others by their media type once parameters follow.
      {"text/gemini; lang=en", "", layoutGemini},
      {"text/plain;charset=utf-8", "", layoutText},
      {"text/markdown ; variant=x", "", layoutMarkdown},
      {"text/gopher\t;", "", layoutGopher},
      // Any other text, after the URL ending, is plain text.
      {"text/plainx", "", layoutText},
      {"text/plain ", "", layoutText},
      {"text/plain x; y", "", layoutText},
      {"text/x-python", "http://h/setup.py", layoutText},
      {"text/css; charset=utf-8", "", layoutText},
      {"text/x-rst", "http://h/README.md", layoutMarkdown},
      {"TEXT/PLAIN", "", nullptr},
      {"image/png", "http://h/a.png", nullptr},
      {"text/plain; charset=utf-8", "http://h/a.txt", layoutText},
      // The content type wins over the URL.
      {"text/gemini", "http://h/a.md", layoutGemini},
      {"text/html", "http://h/a.gmi", layoutHtml},
      // Then the very end of the URL.
      {"application/octet-stream", "http://h/a.md", layoutMarkdown},
      {"", "a.txt", layoutText},
      {"", "a.html", layoutHtml},
      {"", "docs/a.md", layoutMarkdown},
      {"", "a.gmi", layoutGemini},
      {"", "a.gopher", layoutGopher},
      {"", "http://h/a.gmi?x=1", nullptr},
      {"", "a.md#intro", nullptr},
      {"", "a.MD", nullptr},
      {"application/json", "data.json", nullptr},
      {"", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.contentType) + " | " + c.url);
    EXPECT_EQ(chooseLayout(c.contentType, c.url), c.expected);
  }
}

// The fragment is found for the https and http URLs and is left percent-encoded. An empty '#', a
// local path, a gemini URL or an empty string gives false.
TEST(UrlFragment, AsLibcurlReturnsIt) {
  struct Case {
    const char* url;
    bool found;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {"https://h/page.html#section-2", true, "section-2"},
      {"http://h/p?q=1#a%20b", true, "a%20b"},  // not percent-decoded
      {"http://h/p", false, ""},
      {"http://h/p#", false, ""},
      {"docs/readme.md#usage", false, ""},  // a local path has no fragment
      {"gemini://h/p#x", false, ""},        // a scheme libcurl does not know
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string fragment;
    EXPECT_EQ(urlFragment(c.url, fragment), c.found);
    if (c.found) {
      EXPECT_EQ(fragment, c.fragment);
    }
  }
}

TEST(ScrollToAnchor, FirstLinkWithTheSameNameSetsTheTopLine) {
  document.reset();
  for (char32_t c : std::u32string_view(U"a\nb\nc\nd\n")) document.text.push(c);
  document.addLink(2, 3, "x", {});    // line 1, no name
  document.addLink(4, 5, {}, "sec");  // line 2
  document.addLink(6, 7, {}, "sec");  // line 3, a later duplicate
  document.addLink(100, 101, {}, "past-the-end");

  RectT<int> view{0, 7, 40, 24};
  scrollToAnchor(document, "sec", view);
  EXPECT_EQ(view.y, 2);

  view.y = 7;
  // Names are compared whole. A link that starts past the text, or a match on a URL only, leaves
  // the view where it was.
  scrollToAnchor(document, "se", view);  // same prefix, other length
  EXPECT_EQ(view.y, 7);
  scrollToAnchor(document, "past-the-end", view);
  EXPECT_EQ(view.y, 7);
  scrollToAnchor(document, "x", view);  // URLs are not names
  EXPECT_EQ(view.y, 7);
  document.reset();
}

// Even with a heading on the page, the title is the URL, not the heading text.
TEST(LayOutPage, GemtextPageGetsItsUrlAsUrlAndTitle) {
  layOut("text/gemini", "gemini://h/index.gmi", "# Title\ntext\n=> /a A");
  EXPECT_EQ(textOf(document), "# Title\ntext\nA\n");
  EXPECT_EQ(document.links.count, 1u);
  EXPECT_EQ(document.headings.count, 1u);
  EXPECT_EQ(document.url, "gemini://h/index.gmi");
  EXPECT_EQ(document.title, "gemini://h/index.gmi");
}

// Laying out an older page first checks that each dispatch replaces the text, URL and title rather
// than adding to them.
TEST(LayOutPage, DispatchesByTypeThenUrl) {
  for (const auto& c : testing::dispatchCases()) {
    SCOPED_TRACE(c.contentType);
    layOut("text/plain", "old.txt", "an older page");
    layOut(c.contentType, c.url, c.body);
    EXPECT_EQ(textOf(document), c.text);
    EXPECT_EQ(document.url, c.url);
    EXPECT_EQ(document.title, c.url);
  }
}

// Only plain text with Hard wrap breaks "abcdef" at 3 columns, and it ends with an extra break.
// With Off it stays on one line.
TEST(LayOutPage, TheWrapSettingReachesPlainTextOnly) {
  layOut("text/plain", "", "abcdef", PlainTextWrap::Off, 3);
  EXPECT_EQ(textOf(document), "abcdef\n");
  layOut("text/plain", "", "abcdef", PlainTextWrap::Hard, 3);
  EXPECT_EQ(textOf(document), "abc\ndef\n\n");
  // Every other layout wraps its own way, whatever the setting.
  const struct {
    const char* contentType;
    const char* body;
  } others[] = {
      {"text/gemini", "```\nabcdef\n```\nab cdef"},
      {"text/markdown", "    abcdef\n\nab cdef"},
      {"text/gopher", "iabcdef\t\th\t1"},
      {"text/html",
       "<!DOCTYPE html>\n<html><head><title>T</title></head><body><pre>abcdef</pre></body></html>"},
  };
  // Each other layout must lay out its body without an error page and give the same text under
  // both settings.
  for (const auto& c : others) {
    layOut(c.contentType, "", c.body, PlainTextWrap::Off, 3);
    const std::string off = textOf(document);
    EXPECT_FALSE(off.starts_with("Error")) << c.contentType << ": " << off;
    layOut(c.contentType, "", c.body, PlainTextWrap::Hard, 3);
    EXPECT_EQ(textOf(document), off) << c.contentType;
  }
}

// The gemtext wraps at the area width of 4, which also becomes bounds.w.
TEST(LayOutPage, LaysOutWithTheAreaWidth) {
  layOut("text/gemini", "a.gmi", "aaaa bbbb", PlainTextWrap::Off, 4);
  EXPECT_EQ(textOf(document), "aaaa\nbbbb\n");
  EXPECT_EQ(document.bounds.w, 4);
}

// The 1,001st heading replaces the page with the error text, yet the URL and title are still set.
TEST(LayOutPage, ErrorTextStillGetsUrlAndTitle) {
  std::string headings;
  for (int i = 0; i <= 1000; ++i) headings += "# h\n";
  layOut("text/gemini", "a.gmi", headings);
  EXPECT_EQ(textOf(document), "Error parsing Gemini content:\nHeading limit reached (1000)");
  EXPECT_EQ(document.url, "a.gmi");
  EXPECT_EQ(document.title, "a.gmi");
}

TEST(LayOutPage, PageThatFillsTheStringPoolIsShownWithoutUrlAndTitle) {
  // Link URLs that leave less room in the pool than the page URL needs.
  const std::string url = "gemini://h/a-page-address.gmi";
  std::string body;
  uint64_t used = 0;
  // Each link URL is 999 bytes, 1000 with its NUL. Lines are added while one more would still
  // leave url.size() bytes free.
  while (used + 1000 <= FlatDocument::kStringCapacity - url.size()) {
    body += "=> " + std::string(999, 'u') + "\n";
    used += 1000;
  }
  // The last link takes rest + 1 bytes with its NUL, leaving url.size() - 1 free. That is two
  // short of the URL and its NUL.
  const uint64_t rest = FlatDocument::kStringCapacity - used - url.size();  // < URL + NUL
  body += "=> " + std::string(rest, 'v') + "\n";
  layOut("text/gemini", url, body);
  // All links are laid out, used / 1000 full ones plus the last. The page is shown, and only URL
  // and title stay empty.
  EXPECT_EQ(document.links.count, used / 1000 + 1);
  EXPECT_TRUE(document.url.empty());
  EXPECT_TRUE(document.title.empty());
}

TEST(LayOutPage, UrlIsKeptWhenOnlyTheTitleCopyDoesNotFit) {
  // Room for the URL but not for its title copy.
  const std::string url = "gemini://h/p.gmi";
  // The link takes linkBytes with its NUL, leaving 2 * url.size() bytes. That is room for the URL
  // and its NUL, then one byte short of the title copy and its NUL.
  const uint64_t linkBytes = FlatDocument::kStringCapacity - (url.size() + 1) - url.size();
  layOut("text/gemini", url, "=> " + std::string(linkBytes - 1, 'u'));
  EXPECT_EQ(document.url, url);
  EXPECT_TRUE(document.title.empty());
}

}  // namespace
}  // namespace velloran
