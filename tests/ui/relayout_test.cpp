// The pending relayout: the Response laid out at the viewport's width with
// the user's wrap setting, the view state that pointed into the old text
// dropped, a frame asked for.
#include "ui/relayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/response.h"
#include "tests/document/layout_test_support.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui_state.h"

namespace velloran {
namespace {

using testing::textOf;

// Rebuilds the global Response from scratch, with the URL in its strings area and the content type
// and body in its data area. It then sets relayoutPending so the next relayout() call acts.
void setResponse(std::string_view contentType, std::string_view url, std::string_view body) {
  clearResponse();
  response.url = response.strings.store(url);
  response.contentType = response.data.store(contentType);
  response.appendBody(body);
  relayoutPending = true;
}

class Relayout : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // An unscrolled 40x24 view, wide enough that the short test lines do not wrap.
    viewport = {0, 0, 40, 24};
  }
  void TearDown() override { UiTest::SetUp(); }
};

TEST_F(Relayout, GemtextPageGetsItsUrlAsUrlAndTitle) {
  setResponse("text/gemini", "gemini://h/index.gmi", "# Title\ntext\n=> /a A");
  relayout();
  EXPECT_EQ(textOf(document), "# Title\ntext\nA\n");
  EXPECT_EQ(document.links.count, 1u);
  EXPECT_EQ(document.headings.count, 1u);
  EXPECT_EQ(document.url, "gemini://h/index.gmi");
  // The gemtext heading is not used as the title; the title is the URL.
  EXPECT_EQ(document.title, "gemini://h/index.gmi");
  EXPECT_FALSE(relayoutPending);
  EXPECT_TRUE(redrawPending);
}

TEST_F(Relayout, DispatchesThroughTheResponse) {
  for (const auto& c : testing::dispatchCases()) {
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
  // The Response is ready but the flag is cleared: the document must stay empty, the selection
  // untouched, and no frame requested.
  relayoutPending = false;
  selectedLink = 2;
  relayout();
  EXPECT_EQ(document.text.count, 0u);
  EXPECT_EQ(selectedLink, 2);
  EXPECT_FALSE(redrawPending);
}

TEST_F(Relayout, ClearsSelectionAndFindMarkEvenForTheSamePage) {
  setResponse("text/plain", "a.txt", "http://h/ http://i/");
  // Two passes over the same Response show that the reset of view state is not skipped when the
  // page has not changed.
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

TEST_F(Relayout, AFragmentScrollsToItsAnchor) {
  const std::string page =
      "<!DOCTYPE html>\n<html><head><title>T</title></head><body><p>one</p><p>two</p><p>three</p>"
      "<p><a name=\"here\">here</a></p></body></html>";
  struct Case {
    const char* url;
    bool moves;
  };
  const Case cases[] = {{"http://h/p.html#here", true}, {"http://h/p.html#elsewhere", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    setResponse("text/html", c.url, page);
    viewport.y = 1;
    relayout();
    ASSERT_EQ(document.links.count, 1u) << textOf(document);
    // The anchor's line is where viewport.y must go when the fragment names the anchor. The
    // ASSERT_NE makes sure the two outcomes differ.
    const auto anchorLine = static_cast<int32_t>(document.lineOf(document.links.items[0].start));
    ASSERT_NE(anchorLine, 1);
    EXPECT_EQ(viewport.y, c.moves ? anchorLine : 1);
  }
}

TEST_F(Relayout, LaysOutWithTheViewportWidth) {
  setResponse("text/gemini", "a.gmi", "aaaa bbbb");
  // Width 4 splits "aaaa bbbb" at the space into two lines of four, and bounds.w follows the
  // viewport.
  viewport.w = 4;
  relayout();
  EXPECT_EQ(textOf(document), "aaaa\nbbbb\n");
  EXPECT_EQ(document.bounds.w, 4);
}

TEST_F(Relayout, TheWrapSettingShowsAtTheNextRelayout) {
  setResponse("text/plain", "a.txt", "abcdef");
  viewport.w = 3;
  // Without wrapping, plain text longer than the width stays on one line.
  relayout();
  EXPECT_EQ(textOf(document), "abcdef\n");
  wrapPlainText = true;  // as the wrap command leaves it: no relayout asked for
  relayout();
  EXPECT_EQ(textOf(document), "abcdef\n");
  // Only a pending relayout picks up the changed wrap setting.
  relayoutPending = true;
  relayout();
  EXPECT_EQ(textOf(document), "abc\ndef\n\n");
}

}  // namespace
}  // namespace velloran
