// Reading and moving between local pages, as a user does it.
#include <gtest/gtest.h>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

constexpr int kStatusRow = 23;  // the last text row of a 25-row terminal

TEST(UiNavigation, OpensALocalPageAndScrolls) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top")) << browser.pty().screenText();
  EXPECT_EQ(browser.pty().title(), "Browser - page.gmi");
  EXPECT_EQ(browser.row(23), "Line 23");
  EXPECT_EQ(browser.row(24), "");  // the bottom row stays empty

  const struct {
    std::string keys;
    const char* top;  // the text of row 0 afterwards
  } steps[] = {
      {"j", "Line 01"},
      {" ", "Line 25"},
      {"k", "Line 24"},
      {"K", "# Top"},
      {"J", "Line 24"},
      {std::string(keys::kUp), "Line 23"},
      {std::string(keys::kDown), "Line 24"},
      {std::string(keys::kPageDown), "Line 48"},
      {std::string(keys::kPageUp), "Line 24"},
      {std::string(keys::kEnd), "Line 36"},  // the last 24 lines of 60
      {std::string(keys::kHome), "# Top"},
  };
  for (const auto& step : steps) {
    browser.send(step.keys);
    EXPECT_TRUE(browser.waitForRow(0, step.top)) << "after " << step.keys << ":\n"
                                                 << browser.pty().screenText();
  }
  browser.press("k");  // above the top: a blank row first
  EXPECT_EQ(browser.row(0), "");
  EXPECT_EQ(browser.row(1), "# Top");
}

TEST(UiNavigation, LinksAreUnderlinedAndTabSelectsThemInTurn) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(9, "Go to second"));
  EXPECT_TRUE(browser.underlined(9, 0, 12));
  EXPECT_TRUE(browser.underlined(11, 0, 11));
  EXPECT_FALSE(browser.pty().cell(10, 0).underline);
  EXPECT_FALSE(browser.anyInverse());

  browser.press(keys::kTab);
  EXPECT_TRUE(browser.inverse(9, 0, 12));
  EXPECT_FALSE(browser.pty().cell(9, 0).underline);
  EXPECT_TRUE(browser.underlined(11, 0, 11));
  EXPECT_EQ(browser.row(kStatusRow), "second.gmi");
  EXPECT_TRUE(browser.inverse(kStatusRow, 0, 10));

  browser.press("n");
  EXPECT_TRUE(browser.inverse(11, 0, 11));
  EXPECT_TRUE(browser.underlined(9, 0, 12));
  EXPECT_EQ(browser.row(kStatusRow), "https://127.0.0.1:1/remote");

  browser.press("n");  // past the last link: the first again
  EXPECT_TRUE(browser.inverse(9, 0, 12));
  browser.press("N");  // before the first: the last
  EXPECT_TRUE(browser.inverse(11, 0, 11));

  browser.press(keys::kEscape);
  EXPECT_FALSE(browser.anyInverse());
  EXPECT_EQ(browser.row(kStatusRow), "Line 23");
}

TEST(UiNavigation, EnterFollowsTheSelectedLink) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(keys::kEnter, Browser::Answer::Nothing);  // nothing selected
  EXPECT_EQ(browser.row(0), "# Top");
  browser.send(keys::kTab);
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "# Second")) << browser.pty().screenText();
  EXPECT_TRUE(
      browser.pty().waitFor([&] { return browser.pty().title() == "Browser - second.gmi"; }));
  EXPECT_FALSE(browser.anyInverse());
}

TEST(UiNavigation, BackAndForwardRestoreTheScroll) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press("jjjjj");
  ASSERT_EQ(browser.row(0), "Line 05");
  browser.press(keys::kTab);  // the link on line 9 is in view: no scroll
  ASSERT_EQ(browser.row(0), "Line 05");
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "# Second"));
  browser.press("jj");
  ASSERT_EQ(browser.row(0), "Line 02");

  browser.send("h");
  EXPECT_TRUE(browser.waitForRow(0, "Line 05")) << browser.pty().screenText();
  browser.send("l");
  EXPECT_TRUE(browser.waitForRow(0, "Line 02")) << browser.pty().screenText();
  browser.send(keys::kLeft);
  EXPECT_TRUE(browser.waitForRow(0, "Line 05"));
  browser.send(keys::kRight);  // no link selected: forward
  EXPECT_TRUE(browser.waitForRow(0, "Line 02"));
  // Back and forward leave the window title as it was.
  EXPECT_EQ(browser.pty().title(), "Browser - second.gmi");
  browser.press("hh");  // the first page is the oldest: a second back does nothing
  EXPECT_EQ(browser.row(0), "Line 05");
}

TEST(UiNavigation, ALinkToAMissingFileShowsWhatCouldNotBeOpened) {
  Browser browser({{"page.gmi", "=> gone.gmi Gone\n"}}, {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "Gone"));
  browser.send(keys::kTab);
  browser.send(keys::kEnter);
  ASSERT_TRUE(browser.waitForRow(0, "Could not open file:")) << browser.pty().screenText();
  EXPECT_EQ(browser.row(1), "gone.gmi");
}

// Another project's README in the working directory is not velloran's
// guide: F1 finds the one of the source tree this binary was built in.
TEST(UiNavigation, F1OpensVelloransGuideWhateverTheWorkingDirectoryHolds) {
  Files files = twoPages();
  files.emplace_back("README.md", "# Readme here\n\nSome help.\n");
  Browser browser(files, {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.send(keys::kF1);
  ASSERT_TRUE(browser.waitForRow(0, "# velloran")) << browser.pty().screenText();
  EXPECT_TRUE(browser.waitForText("## Two commands"));
  EXPECT_EQ(browser.pty().title(), "Browser - page.gmi");  // F1 keeps the title
  browser.send("h");
  EXPECT_TRUE(browser.waitForRow(0, "# Top"));
}

TEST(UiNavigation, RelativeLinksOfALocalPageOpenBesideIt) {
  Browser browser({{"docs/start.gmi", "=> ../notes/a%20b.gmi#part Notes\n"},
                   {"notes/a b.gmi", "# Notes page\n"}},
                  {"docs/start.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "Notes"));
  browser.send(keys::kTab);
  browser.send(keys::kEnter);
  EXPECT_TRUE(browser.waitForRow(0, "# Notes page")) << browser.pty().screenText();
  EXPECT_TRUE(
      browser.pty().waitFor([&] { return browser.pty().title() == "Browser - notes/a b.gmi"; }));
}

TEST(UiNavigation, TheStartPageLeadsToTheReadme) {
  PtyOptions options;
  options.args = {"docs/start.gmi"};
  options.workingDirectory = VELLORAN_SOURCE_DIR;  // as make run starts it
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([&] { return session.altScreen(); }));
  session.send("x");
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(0) == "# velloran"; }));
  EXPECT_TRUE(session.waitFor([&] { return session.title() == "Browser - docs/start.gmi"; }));
  session.send("\t");
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(23) == "../README.md"; }))
      << session.screenText();
  session.send("\r");
  EXPECT_TRUE(session.waitFor([&] { return session.title() == "Browser - README.md"; }));
  EXPECT_EQ(session.rowText(0), "# velloran");
  EXPECT_NE(session.screenText().find("## Two commands"), std::string::npos);
  session.send("\x03");
  EXPECT_TRUE(session.waitForExit());
}

}  // namespace
}  // namespace velloran::e2e
