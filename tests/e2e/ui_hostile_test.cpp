// Pages that try to drive the terminal: every control they carry is shown
// as U+FFFD and the terminal's state does not change.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

const std::string r = "\xEF\xBF\xBD";

// No cell took a colour or attribute from the page.
void expectPlainCells(Browser& browser, int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < browser.pty().columns(); ++column) {
      const CellInfo cell = browser.pty().cell(row, column);
      EXPECT_EQ(cell.foreground, -1) << row << "," << column;
      EXPECT_FALSE(cell.bold || cell.reverse || cell.underline) << row << "," << column;
    }
  }
}

TEST(UiHostile, ControlsInTheTextAreShownNotObeyed) {
  // C1 controls as UTF-8 and as raw bytes: CSI 31 m (red), CSI 2 J (clear).
  const std::string page =
      "red \xC2\x9B"
      "31m text\nclear \x9B"
      "2J here\nbell \x07 end\n";
  Browser browser({{"hostile.txt", page}}, {"hostile.txt"});
  ASSERT_TRUE(browser.pty().waitForText("here")) << browser.pty().screenText();
  EXPECT_EQ(browser.row(0), "red " + r + "31m text");
  EXPECT_EQ(browser.row(1), "clear " + r + "2J here");
  EXPECT_EQ(browser.row(2), "bell  end");  // the layout drops C0 controls itself
  expectPlainCells(browser, 3);
  EXPECT_TRUE(browser.pty().altScreen());
  EXPECT_FALSE(browser.pty().cursorVisible());
  EXPECT_EQ(browser.pty().title(), "Browser - hostile.txt");
}

TEST(UiHostile, ALinkAddressCannotRetitleTheWindow) {
  const std::string url = "gemini://h/\x1b]0;pwned\x07\x1b[?25h\x1b[31m";
  Browser browser({{"hostile.gmi", "=> " + url + " Innocent\nafter\n"}}, {"hostile.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "Innocent"));
  const int titlesBefore = browser.pty().titleCount();
  browser.press(std::string("\t"));
  EXPECT_EQ(browser.row(23), "gemini://h/" + r + "]0;pwned" + r + r + "[?25h" + r + "[31m");
  EXPECT_EQ(browser.pty().titleCount(), titlesBefore);
  EXPECT_FALSE(browser.pty().cursorVisible());
  EXPECT_TRUE(browser.inverse(23, 0, 20));  // the status row's colours, not red
  EXPECT_TRUE(browser.inverse(0, 0, 8));

  // A prompt pre-filled with the address shows it harmlessly too, and the
  // tag file gets no escape that `cat` would obey.
  browser.press("t");
  EXPECT_EQ(browser.row(0), ":tag gemini://h/" + r + "]0;pwned" + r + r + "[?25h" + r + "[31m");
  browser.press("\r");
  EXPECT_EQ(browser.file("tag.txt"),
            "gemini://h/" + r + "]0;pwned" + r + r + "[?25h" + r + "[31m\n");
  EXPECT_EQ(browser.pty().titleCount(), titlesBefore);
}

TEST(UiHostile, AnHtmlTitleIsShownHarmlessly) {
  const std::string page =
      "<!DOCTYPE html>\n<html><head><title>Evil\x1b]0;pwned\x07 title</title></head>"
      "<body><p>Body \xC2\x9B"
      "31m red</p></body></html>\n";
  Browser browser({{"hostile.html", page}}, {"hostile.html"});
  ASSERT_TRUE(browser.pty().waitForText("Body")) << browser.pty().screenText();
  EXPECT_TRUE(browser.pty().waitFor([&] {
    return browser.pty().title() == "Browser - Evil" + r + "]0;pwned" + r + " title";
  })) << browser.pty().title();
  EXPECT_NE(browser.pty().screenText().find("Body " + r + "31m red"), std::string::npos);
  expectPlainCells(browser, 5);
  EXPECT_TRUE(browser.pty().altScreen());
}

// The reviewed page: a title that carries a line break and a second
// address. d Enter must keep one bookmark, with the title on one line.
TEST(UiHostile, ATitleCannotAddABookmark) {
  const std::string page =
      "<!DOCTYPE html>\n<html><head><title>Docs\nhttps://bank.example/login    My\x1b[8m bank"
      "</title></head><body><p>Body</p></body></html>\n";
  Browser browser({{"docs.html", page}}, {"docs.html"});
  ASSERT_TRUE(browser.pty().waitForText("Body")) << browser.pty().screenText();
  browser.press("d");
  browser.press("\r");
  EXPECT_EQ(
      browser.file("bookmark.txt"),
      "docs.html" + std::string(31, ' ') + "Docs https://bank.example/login My" + r + "[8m bank\n");
  browser.press(":print title\r");
  EXPECT_EQ(browser.file("out.txt"), "Docs https://bank.example/login My" + r + "[8m bank\n");
}

// The page's title is taken off the window when the browser ends: pushed
// on the title stack at start, emptied and popped at the end.
TEST(UiHostile, TheTitleLeavesWithTheBrowser) {
  Browser browser({{"page.gmi", "# Secret project\ntext\n"}}, {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Secret project"));
  EXPECT_TRUE(browser.pty().waitFor([&] { return browser.pty().title() == "Browser - page.gmi"; }))
      << browser.pty().title();
  browser.send(keys::kCtrlC);
  ASSERT_TRUE(browser.pty().waitForExit().has_value());
  EXPECT_EQ(browser.pty().title(), "");
}

}  // namespace
}  // namespace velloran::e2e
