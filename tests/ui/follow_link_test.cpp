/*
 * Tests following the selected link. Relative links resolve against the page address, or against
 * the file's folder for local pages; unsupported schemes and empty links do nothing; a
 * fragment-only link scrolls to its anchor without a load. Each case checks the history entries
 * and the current and newest indexes, the response, and the relayout and redraw flags.
 * pageWithLink builds the on-screen state by hand, and cases call SetUp again so that each starts
 * from a fresh history.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "ui/navigation.h"

namespace velloran {
namespace {

using testing::TempDirectory;
using testing::writeFile;

// Every network address here is on port 1 of this machine, where nothing
// listens, so no test reaches out of it.
class FollowLinkTest : public testing::UiTest {
 protected:
  // Shows a page at `url` with one link to `target`, selected.
  static void pageWithLink(std::string_view url, std::string_view target) {
    clearResponse();
    response.url = response.strings.store(url);
    layOutAddressOnly();
    setText(U"the link\n");
    // The link covers "link", code points 4 to 8.
    addLink(4, 8, target);
    selectedLink = 0;
  }
  // Returns the address of the most recently pushed history entry.
  static std::string newest() { return history.entries[history.newest].url; }
};

TEST_F(FollowLinkTest, LinksOnANetworkPage) {
  const struct {
    const char* page;
    const char* link;
    const char* opened;  // nullptr: nothing happens
  } cases[] = {
      {"http://127.0.0.1:1/dir/page", "other", "http://127.0.0.1:1/dir/other"},
      {"http://127.0.0.1:1/dir/page", "../up", "http://127.0.0.1:1/up"},
      {"http://127.0.0.1:1/dir/page", "gemini://127.0.0.1:1/g", "gemini://127.0.0.1:1/g"},
      {"gemini://127.0.0.1:1/dir/page", "next.gmi", "gemini://127.0.0.1:1/dir/next.gmi"},
      {"http://127.0.0.1:1/dir/page", "mailto:someone@example.org", nullptr},
      {"http://127.0.0.1:1/dir/page", "", nullptr},
  };
  for (const auto& c : cases) {
    // Resets the fixture so that history.current starts from 0 again.
    SetUp();
    pageWithLink(c.page, c.link);
    followSelectedLink();
    SCOPED_TRACE(c.link);
    if (c.opened == nullptr) {
      // A link that is not followed pushes no entry and asks for no relayout.
      EXPECT_EQ(history.current, 0u);
      EXPECT_FALSE(relayoutPending);
    } else {
      EXPECT_EQ(newest(), c.opened);
      // The page that held the link sits just before the new entry.
      EXPECT_EQ(history.entries[history.current - 1].url, c.page);
      EXPECT_TRUE(relayoutPending);
    }
  }
}

TEST_F(FollowLinkTest, NothingSelectedNothingFollowed) {
  pageWithLink("http://127.0.0.1:1/", "x");
  selectedLink = -1;
  followSelectedLink();
  // Index 1 is past the only link, so it is ignored too.
  selectedLink = 1;  // past the links of this page
  followSelectedLink();
  EXPECT_EQ(history.current, 0u);
}

TEST_F(FollowLinkTest, LinksOnALocalPageOpenFilesBesideIt) {
  TempDirectory directory;
  writeFile("docs/start.gmi", "start");
  writeFile("docs/keys page.md", "# Keys");
  writeFile("README.md", "readme");
  // "%20" must become a space and "#tab" must be dropped to name the file; a missing file still
  // becomes the current page, showing the error text, and enters the history.
  const struct {
    const char* link;
    const char* opened;
    const char* body;
  } cases[] = {
      {"keys%20page.md#tab", "docs/keys page.md", "# Keys"},
      {"../README.md", "README.md", "readme"},
      {"missing.gmi", "docs/missing.gmi",
       "Could not open file:\ndocs/missing.gmi\nNo such file: docs/missing.gmi"},
  };
  for (const auto& c : cases) {
    SetUp();
    loadLocalFile("docs/start.gmi");
    layOutAddressOnly();
    setText(U"the link\n");
    addLink(4, 8, c.link);
    selectedLink = 0;
    followSelectedLink();
    EXPECT_EQ(response.url, c.opened);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(newest(), c.opened);
  }
}

TEST_F(FollowLinkTest, LocalLinksThatNameNoFileDoNothing) {
  TempDirectory directory;
  writeFile("page.gmi", "page");
  // ("#top" stays on the page instead: AFragmentOnlyLinkMovesToItsAnchorWithoutALoad.)
  for (const char* link : {"mailto:a@b", "file:///etc/passwd"}) {
    SetUp();
    loadLocalFile("page.gmi");
    layOutAddressOnly();
    setText(U"the link\n");
    addLink(4, 8, link);
    selectedLink = 0;
    followSelectedLink();
    // mailto: and file: links leave the history and the page as they were.
    EXPECT_EQ(history.current, 0u) << link;
    EXPECT_EQ(response.url, "page.gmi");
  }
}

TEST_F(FollowLinkTest, SelectedLinkUrlIsAbsolute) {
  const struct {
    const char* page;
    const char* link;
    bool selected;
    const char* url;
  } cases[] = {
      {"gemini://h/a/b.gmi", "c.gmi", true, "gemini://h/a/c.gmi"},
      {"gemini://h/a/b.gmi", "https://x/y", true, "https://x/y"},
      {"http://h/", "mailto:a@b", true, ""},
      {"docs/start.gmi", "README.md", true, ""},
      {"http://h/", "x", false, ""},
      {"http://h/nodejs/README.md", "#download", true, "http://h/nodejs/README.md#download"},
  };
  for (const auto& c : cases) {
    pageWithLink(c.page, c.link);
    if (!c.selected) selectedLink = -1;
    std::string out;
    // The call returns true only when it writes a non-empty absolute URL; links from local pages
    // and mailto: links give false and leave out empty.
    EXPECT_EQ(selectedLinkUrl(out), *c.url != '\0') << c.link;
    EXPECT_EQ(out, c.url);
  }
}

// "#name" stays on the page: nothing is loaded, the view moves to the
// anchor, and the move enters the history like any link.
TEST_F(FollowLinkTest, AFragmentOnlyLinkMovesToItsAnchorWithoutALoad) {
  const struct {
    const char* page;
    const char* pushed;
  } cases[] = {
      {"http://127.0.0.1:1/nodejs/README.md", "http://127.0.0.1:1/nodejs/README.md#end"},
      {"http://127.0.0.1:1/page#top", "http://127.0.0.1:1/page#end"},
      {"gemini://127.0.0.1:1/p.gmi", "gemini://127.0.0.1:1/p.gmi#end"},
      // A file path keeps no fragment: reopened, it must still name the file.
      {"notes/page.md", "notes/page.md"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    SetUp();
    clearResponse();
    response.url = response.strings.store(c.page);
    // A page counts as a local file when its address has no "://".
    response.localFile = std::string_view(c.page).find("://") == std::string_view::npos;
    layOutAddressOnly();
    setText(U"jump\nline 1\nline 2\nend here\n");
    addLink(0, 4, "#end");
    document.addLink(14 + 7, 14 + 15, {}, "end");  // the anchor, on line 3
    selectedLink = 0;
    viewport.y = 0;
    const std::string body(response.body);
    followSelectedLink();
    EXPECT_EQ(viewport.y, 3);
    EXPECT_EQ(selectedLink, -1);
    EXPECT_FALSE(relayoutPending);
    EXPECT_TRUE(redrawPending);
    EXPECT_EQ(std::string(response.url), c.page);  // not fetched again
    // The entry before the jump keeps the page's own address and its scroll position of 0.
    EXPECT_EQ(history.entries[history.current - 1].url, c.page);
    EXPECT_EQ(newest(), c.pushed);
    EXPECT_EQ(history.entries[history.current - 1].scrollY, 0);
  }
}

}  // namespace
}  // namespace velloran
