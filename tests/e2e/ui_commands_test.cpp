// The ":" commands, on the screen and in the files they write.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

// Polls through the pty's waitFor until the window title equals the given text, because the title
// can arrive after the screen it belongs to; the result is whatever waitFor returns.
bool titleIs(Browser& browser, const std::string& title) {
  return browser.pty().waitFor([&] { return browser.pty().title() == title; });
}

TEST(UiCommands, HistoryListsThePagesVisited) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(keys::kTab);
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "# Second"));
  // Two pages were visited, page.gmi and then second.gmi through the Tab-selected link, so the
  // list holds those two in order after the unused first slot.
  browser.press(":history\r");
  EXPECT_EQ(browser.row(0), "");  // the ring's first slot was never used
  EXPECT_EQ(browser.row(1), "page.gmi");
  EXPECT_EQ(browser.row(2), "second.gmi");
  EXPECT_EQ(browser.row(3), "");
  EXPECT_TRUE(titleIs(browser, "Browser - :history"));
  // Back from the history list lands on second.gmi, so the list was itself opened as a page on top
  // of the history.
  browser.send("h");
  EXPECT_TRUE(browser.waitForRow(0, "# Second"));
}

TEST(UiCommands, BookmarkPrefillsAppendsAndShowsTheList) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // With no bookmark.txt yet, a bare :bookmark leaves the page as it is and creates no file.
  browser.press(":bookmark\r");  // no list yet: nothing
  EXPECT_EQ(browser.row(0), "# Top");
  EXPECT_FALSE(browser.fileExists("bookmark.txt"));

  browser.press("d");  // the page's title is its address: not repeated
  EXPECT_EQ(browser.row(0), ":bookmark page.gmi");
  browser.press(" My page\r");
  // An entry typed with an address and no name is written as the address alone, with no padding
  // after it.
  browser.press(":bookmark https://example.org/\r");
  // The address is padded to 40 columns before the name: "page.gmi" is 8 characters, plus 32
  // spaces, makes 40.
  EXPECT_EQ(browser.file("bookmark.txt"),
            "page.gmi" + std::string(32, ' ') + "My page\nhttps://example.org/\n");

  browser.press(":bookmark\r");
  EXPECT_EQ(browser.row(0), "page.gmi" + std::string(32, ' ') + "My page");
  EXPECT_EQ(browser.row(1), "https://example.org/");
  EXPECT_TRUE(browser.underlined(1, 0, 20));  // a URL in plain text is a link
  EXPECT_TRUE(titleIs(browser, "Browser - bookmark.txt"));
}

TEST(UiCommands, TagTheSelectedLink) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // The first Tab selects the relative link to second.gmi, so t opens no prompt and row 0 still
  // shows the page.
  browser.press(std::string(keys::kTab) + "t");  // a relative link has no address to tag
  EXPECT_EQ(browser.row(0), "# Top");
  // A second Tab moves the selection on to the remote link, which has a full address.
  browser.press(std::string(keys::kTab) + "t");
  EXPECT_EQ(browser.row(0), ":tag https://127.0.0.1:1/remote");
  browser.press(" a server\r");
  EXPECT_EQ(browser.file("tag.txt"),
            "https://127.0.0.1:1/remote" + std::string(14, ' ') + "a server\n");
  browser.press(":tag news gemini://news.example/\r");
  browser.press(":tag\r");
  // Given a name and then an address, the name is padded instead: 4 characters plus 36 spaces,
  // then the address.
  EXPECT_EQ(browser.row(1), "news" + std::string(36, ' ') + "gemini://news.example/");
}

TEST(UiCommands, PrintCopiesIntoOutTxt) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(":print url\r");
  browser.press(":print title\r");
  // The page has no title of its own, so url and title both print page.gmi, one line each.
  EXPECT_EQ(browser.file("out.txt"), "page.gmi\npage.gmi\n");
  browser.press(":print clear\r");
  EXPECT_EQ(browser.file("out.txt"), "");

  browser.press("jjjjjjjjjj");  // line 10 at the top
  browser.press(":print screen\r");
  // Lines 9 to 34: the frame's lines 10 to 33 and one more on either side.
  std::string expected = "Go to second\nLine 10\nRemote page\n" + numberedLines(12, 18) +
                         "## Middle\n" + numberedLines(31, 4);
  EXPECT_EQ(browser.file("out.txt"), expected);
  // This leaves out.txt empty, as the check after the relative link shows.
  browser.press(":print clean\r");
  browser.press(std::string(keys::kTab) + ":print link\r");  // relative: no address
  EXPECT_EQ(browser.file("out.txt"), "");
  // The second Tab selects the remote link, whose full address is written with a newline.
  browser.press(std::string(keys::kTab) + ":print link\r");
  EXPECT_EQ(browser.file("out.txt"), "https://127.0.0.1:1/remote\n");
}

TEST(UiCommands, WrapShowsAfterTheNextLayout) {
  // One 200-character line followed by a short one, in a plain-text file.
  Browser browser({{"long.txt", std::string(200, 'w') + "\nnext\n"}}, {"long.txt"});
  // Unwrapped, the long line is cut at the frame's last column; the
  // terminal never breaks it.
  ASSERT_TRUE(browser.waitForRow(0, std::string(79, 'w')));
  EXPECT_EQ(browser.row(1), "next");
  // Turning wrap on changes nothing yet: the next two checks still see the cut line.
  browser.press(":wrap\r");
  EXPECT_EQ(browser.row(0), std::string(79, 'w'));
  EXPECT_EQ(browser.row(1), "next");
  // F5 lays the page out again, and now the line wraps: 79 + 79 + 42 = 200 characters over three
  // rows.
  browser.send(keys::kF5);
  EXPECT_TRUE(browser.waitForRow(1, std::string(79, 'w'))) << browser.pty().screenText();
  EXPECT_EQ(browser.row(0), std::string(79, 'w'));
  EXPECT_EQ(browser.row(2), std::string(42, 'w'));
  EXPECT_EQ(browser.row(3), "next");
}

TEST(UiCommands, DownloadOutcomeShowsOnTheBottomRowForOneFrame) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // An address ending in "/" is refused before any connection is tried.
  browser.press(":dl https://127.0.0.1:1/\r");
  EXPECT_EQ(browser.row(24), "Could not download file: the URL names no file");
  browser.press("x", Browser::Answer::Nothing);  // no frame yet: the message stays
  EXPECT_EQ(browser.row(24), "Could not download file: the URL names no file");
  // A key that draws a frame clears the message from row 24.
  browser.press("j");
  EXPECT_EQ(browser.row(24), "");
  // Nothing listens on port 1 here, so the download fails with the connection error.
  browser.press(":dl http://127.0.0.1:1/file.zip\r");
  EXPECT_EQ(browser.row(24), "Could not download file: Couldn't connect to server");
  // A failed download leaves the page and its scroll where j put them.
  EXPECT_EQ(browser.row(0), "Line 01");
}

TEST(UiCommands, QuitRestoresTheTerminal) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // The status must show a normal exit with code 0, and the alternate screen, cursor and termios
  // must all be back as they were before start.
  browser.send(":q\r");
  const std::optional<ExitStatus> status = browser.pty().waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_FALSE(browser.pty().altScreen());
  EXPECT_TRUE(browser.pty().cursorVisible());
  EXPECT_TRUE(sameTermios(browser.pty().termiosBefore(), browser.pty().currentTermios()));
}

}  // namespace
}  // namespace velloran::e2e
