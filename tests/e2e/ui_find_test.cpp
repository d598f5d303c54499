// Find-in-page and heading jumps on the screen.
#include <gtest/gtest.h>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

// "needle" in three cases on lines 0, 30 and 50.
std::string findPage() {
  // Sixty lines in all, so each match lies at least 20 lines, most of a screen, past the one
  // before it.
  return "Alpha needle one\n" + numberedLines(1, 29) + "Beta NEEDLE two\n" + numberedLines(31, 19) +
         "Gamma Needle three\n" + numberedLines(51, 9);
}

TEST(UiFind, SlashFindsThenFAndShiftFStepThroughTheMatches) {
  Browser browser({{"find.gmi", findPage()}}, {"find.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "Alpha needle one"));

  // "/" opens the search prompt on row 0 with a visible cursor; Enter runs it and hides the cursor
  // again.
  browser.press("/");
  EXPECT_EQ(browser.row(0), "/");
  EXPECT_TRUE(browser.pty().cursorVisible());
  browser.press("needle");
  EXPECT_EQ(browser.row(0), "/needle");
  browser.press(keys::kEnter);
  EXPECT_FALSE(browser.pty().cursorVisible());
  EXPECT_EQ(browser.row(0), "Alpha needle one");
  // "needle" starts at column 6 of "Alpha needle one" and is 6 wide; the two checks after it prove
  // columns 5 and 12, just outside, are not inverted.
  EXPECT_TRUE(browser.inverse(0, 6, 6));
  EXPECT_FALSE(browser.inverse(0, 5, 1));
  EXPECT_FALSE(browser.inverse(0, 12, 1));

  // The matches differ in case, so the search ignores case; column is where the match starts on
  // row 12.
  const struct {
    const char* key;
    const char* row12;  // a match out of view comes to the middle row
    int column;
  } steps[] = {
      {"f", "Beta NEEDLE two", 5},    {"f", "Gamma Needle three", 6},
      {"f", "Alpha needle one", 6},  // round to the top
      {"F", "Gamma Needle three", 6}, {"F", "Beta NEEDLE two", 5},
  };
  for (const auto& step : steps) {
    browser.press(step.key);
    EXPECT_EQ(browser.row(12), step.row12) << step.key << "\n" << browser.pty().screenText();
    EXPECT_TRUE(browser.inverse(12, step.column, 6)) << step.key;
  }
  // F3 steps forward like f, from the Beta match to the Gamma one.
  browser.press(keys::kF3);
  EXPECT_EQ(browser.row(12), "Gamma Needle three");

  // Escape removes every highlight but keeps the pattern.
  browser.press(keys::kEscape);
  EXPECT_FALSE(browser.anyInverse());
  browser.press("f");  // the pattern is kept: f finds again
  EXPECT_TRUE(browser.anyInverse());
}

TEST(UiFind, FWithoutAPatternOpensTheSearchPrompt) {
  Browser browser({{"find.gmi", findPage()}}, {"find.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "Alpha needle one"));
  // With no pattern yet, f opens the same "/" prompt that "/" does.
  browser.press("f");
  EXPECT_EQ(browser.row(0), "/");
  // Escape closes the prompt, brings the page back and hides the cursor.
  browser.press(keys::kEscape);
  EXPECT_EQ(browser.row(0), "Alpha needle one");
  EXPECT_FALSE(browser.pty().cursorVisible());
}

TEST(UiFind, MAndShiftMJumpBetweenHeadings) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  const struct {
    const char* key;
    const char* top;
  } steps[] = {
      {"m", "## Middle"}, {"m", "## End"}, {"m", "## End"},
      {"M", "## Middle"}, {"M", "# Top"},  {"M", "# Top"},
  };
  for (const auto& step : steps) {
    browser.press(step.key);
    EXPECT_EQ(browser.row(0), step.top) << step.key;
  }
}

}  // namespace
}  // namespace velloran::e2e
