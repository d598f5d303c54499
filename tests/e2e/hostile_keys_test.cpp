// Key sequences that try to drive the terminal through the browser: a
// paste of C1 controls onto the prompt line is shown, never obeyed.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

const std::string r = "\xEF\xBF\xBD";

TEST(HostileKeys, PastedC1ControlsOnThePromptAreShownNotObeyed) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  const int titles = browser.pty().titleCount();
  // U+009D (OSC) retitles the window, U+009B (CSI) asks the terminal to
  // type its cursor position, as UTF-8: what a paste of them sends.
  browser.press(
      ":\xC2\x9D"
      "0;pwned\x07\xC2\x9B"
      "6n");
  // The BEL, a control key, is not taken at all.
  EXPECT_EQ(browser.row(0), ":" + r + "0;pwned" + r + "6n");
  EXPECT_EQ(browser.pty().titleCount(), titles);
  EXPECT_EQ(browser.pty().rawOutput().find("\xC2\x9D"), std::string::npos);
  EXPECT_EQ(browser.pty().rawOutput().find("\xC2\x9B"), std::string::npos);
  // The text keeps the bytes as typed: one Backspace takes the whole "n",
  // then two take "6" and the two-byte U+009B.
  browser.press(std::string(3, '\x7f'));
  EXPECT_EQ(browser.row(0), ":" + r + "0;pwned");
  browser.press(keys::kEscape);
  EXPECT_EQ(browser.row(0), "# Top");
}

}  // namespace
}  // namespace velloran::e2e
