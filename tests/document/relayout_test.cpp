/*
 * Tests for the relayout step. `chooseLayout` picks a layout from the content type and then from
 * the very end of the URL. `urlFragment` reports a URL's fragment, and `scrollToAnchor` moves the
 * view's top line to the first link with a given name. `relayout` lays the global response out
 * into the global document, and it does so only while `relayoutPending` is set; it then clears
 * that flag, sets `redrawPending`, resets the selection and find mark, and stores the URL as the
 * document's url and title when the string pool has room. The fixture resets every global involved
 * before and after each test, because these tests share them.
 */
#include "document/relayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layouts.h"
#include "net/response.h"
#include "tests/document/layout_test_support.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

using testing::textOf;

// Clearing first lets the appended body replace any earlier one. Raising `relayoutPending` is what
// lets the next `relayout` call run.
void setResponse(std::string_view contentType, std::string_view url, std::string_view body) {
  clearResponse();
  response.url = response.strings.store(url);
  response.contentType = response.data.store(contentType);
  response.appendBody(body);
  relayoutPending = true;
}

class Relayout : public ::testing::Test {
 protected:
  void SetUp() override { resetState(); }
  void TearDown() override { resetState(); }
  // The viewport width of 40 becomes the layout width for any test that does not change it.
  static void resetState() {
    clearResponse();
    document.reset();
    relayoutPending = false;
    redrawPending = false;
    selectedLink = -1;
    findMark = {};
    viewport = {0, 0, 40, 24};
    wrapPlainText = false;
  }
};

// As the rows show, any type that begins with "text/html" picks HTML. The other types must match
// exactly or be followed by ';', with optional blanks or tabs before it, so "text/plain " alone
// matches nothing. Matching is case-sensitive, and the URL ending is tried only when the type
// matches nothing. A query, a fragment or an upper-case extension defeats it.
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
      {"text/htm", "", nullptr},
      // The others by their media type once parameters follow.
      {"text/gemini; lang=en", "", layoutGemini},
      {"text/plain;charset=utf-8", "", layoutText},
      {"text/markdown ; variant=x", "", layoutMarkdown},
      {"text/gopher\t;", "", layoutGopher},
      {"text/plainx", "", nullptr},
      {"text/plain ", "", nullptr},
      {"text/plain x; y", "", nullptr},
      {"TEXT/PLAIN", "", nullptr},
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

// True only for a non-empty fragment in a URL that libcurl parses. The fragment is returned as
// written, and a trailing '#' with nothing after it counts as not found.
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
  scrollToAnchor(document, "se", view);  // same prefix, other length
  EXPECT_EQ(view.y, 7);
  scrollToAnchor(document, "past-the-end", view);
  EXPECT_EQ(view.y, 7);
  scrollToAnchor(document, "x", view);  // URLs are not names
  EXPECT_EQ(view.y, 7);
  document.reset();
}

TEST_F(Relayout, GemtextPageGetsItsUrlAsUrlAndTitle) {
  setResponse("text/gemini", "gemini://h/index.gmi", "# Title\ntext\n=> /a A");
  relayout();
  EXPECT_EQ(textOf(document), "# Title\ntext\nA\n");
  EXPECT_EQ(document.links.count, 1u);
  EXPECT_EQ(document.headings.count, 1u);
  EXPECT_EQ(document.url, "gemini://h/index.gmi");
  EXPECT_EQ(document.title, "gemini://h/index.gmi");
  EXPECT_FALSE(relayoutPending);
  EXPECT_TRUE(redrawPending);
}

TEST_F(Relayout, DispatchesThroughTheResponse) {
  struct Case {
    const char* contentType;
    const char* url;
    const char* body;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"text/plain; charset=utf-8", "http://h/a.txt", "# x", "# x\n"},
      {"application/octet-stream", "http://h/a.md", "[a](u)", "a\n"},
      {"text/gopher", "gopher://h/1/", "iHi\t\th\t1", "Hi\n"},
      {"application/json", "http://h/a.json", "{}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    setResponse(c.contentType, c.url, c.body);
    relayout();
    EXPECT_EQ(textOf(document), c.text);
    EXPECT_EQ(document.url, c.url);
    EXPECT_EQ(document.title, c.url);
  }
}

TEST_F(Relayout, DoesNothingUnlessPending) {
  setResponse("text/plain", "a.txt", "hello");
  relayoutPending = false;
  selectedLink = 2;
  relayout();
  // Without the pending flag nothing is laid out, the selection stays at 2 and no redraw is asked
  // for.
  EXPECT_EQ(document.text.count, 0u);
  EXPECT_EQ(selectedLink, 2);
  EXPECT_FALSE(redrawPending);
}

TEST_F(Relayout, ClearsSelectionAndFindMarkEvenForTheSamePage) {
  setResponse("text/plain", "a.txt", "http://h/ http://i/");
  // Both passes use the same response. Pass 1 shows the reset happens even when nothing about the
  // page changed, and a link count of 2 in pass 2 shows the document is rebuilt rather than added
  // to.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    selectedLink = 1;
    findMark = {3, 5};
    relayoutPending = true;
    relayout();
    EXPECT_EQ(selectedLink, -1);
    EXPECT_EQ(findMark.start, 0u);
    EXPECT_EQ(findMark.end, 0u);
    EXPECT_EQ(document.links.count, 2u);
  }
}

TEST_F(Relayout, KeepsTheScrollPositionWhenNoAnchorMatches) {
  // Only HTML anchors carry names, so a gemtext fragment matches nothing.
  setResponse("text/plain", "https://h/a.txt#l2", "a\nb\nc");
  viewport.y = 1;
  relayout();
  EXPECT_EQ(viewport.y, 1);
  EXPECT_EQ(viewport.w, 40);
}

TEST_F(Relayout, LaysOutWithTheViewportWidth) {
  setResponse("text/gemini", "a.gmi", "aaaa bbbb");
  // `relayout` takes its layout width from the viewport. At width 4, "aaaa bbbb" wraps after the
  // first word.
  viewport.w = 4;
  relayout();
  EXPECT_EQ(textOf(document), "aaaa\nbbbb\n");
  EXPECT_EQ(document.bounds.w, 4);
}

TEST_F(Relayout, ErrorTextStillGetsUrlAndTitle) {
  std::string headings;
  for (int i = 0; i <= 1000; ++i) headings += "# h\n";
  setResponse("text/gemini", "a.gmi", headings);
  relayout();
  // An error page still counts as a laid-out page, so it gets the URL and title as well.
  EXPECT_EQ(textOf(document), "Error parsing Gemini content:\nHeading limit reached (1000)");
  EXPECT_EQ(document.url, "a.gmi");
  EXPECT_EQ(document.title, "a.gmi");
}

TEST_F(Relayout, PageThatFillsTheStringPoolIsShownWithoutUrlAndTitle) {
  // Link URLs that leave less room in the pool than the page URL needs.
  const std::string url = "gemini://h/a-page-address.gmi";
  std::string body;
  uint64_t used = 0;
  // Each link line stores a 999-byte URL counted as 1000 bytes with its NUL. The loop stops before
  // another line would take the room left for the page URL.
  while (used + 1000 <= FlatDocument::kStringCapacity - url.size()) {
    body += "=> " + std::string(999, 'u') + "\n";
    used += 1000;
  }
  // The last link URL of `rest` bytes plus its NUL leaves url.size() − 1 bytes, one short of the
  // URL and its NUL.
  const uint64_t rest = FlatDocument::kStringCapacity - used - url.size();  // < URL + NUL
  body += "=> " + std::string(rest, 'v') + "\n";
  setResponse("text/gemini", url, body);
  relayout();
  // Every link is still added, so only the url and title are missing, and a redraw is still
  // requested.
  EXPECT_EQ(document.links.count, used / 1000 + 1);
  EXPECT_TRUE(document.url.empty());
  EXPECT_TRUE(document.title.empty());
  EXPECT_TRUE(redrawPending);
}

TEST_F(Relayout, UrlIsKeptWhenOnlyTheTitleCopyDoesNotFit) {
  // Room for the URL but not for its title copy.
  const std::string url = "gemini://h/p.gmi";
  // The link URL of linkBytes − 1 bytes plus its NUL takes exactly linkBytes, leaving url.size() +
  // 1 bytes. That holds the URL and its NUL, but the title copy needs one byte more than remains.
  const uint64_t linkBytes = FlatDocument::kStringCapacity - (url.size() + 1) - url.size();
  setResponse("text/gemini", url, "=> " + std::string(linkBytes - 1, 'u'));
  relayout();
  EXPECT_EQ(document.url, url);
  EXPECT_TRUE(document.title.empty());
}

}  // namespace
}  // namespace velloran
