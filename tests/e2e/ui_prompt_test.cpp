// The prompt line: its limit, its editing, and what Enter opens.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

// The prompt holds 80 bytes including the ":", so only 79 of the 100 typed 'a' stay. After
// Backspace frees one byte, "b" takes it and "c" is dropped, which leaves 78 'a' and "b".
TEST(UiPrompt, TakesAtMost80BytesColonIncluded) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(":" + std::string(100, 'a'));
  EXPECT_EQ(browser.row(0), ":" + std::string(79, 'a'));
  browser.press(keys::kBackspace);
  browser.press("bc");
  EXPECT_EQ(browser.row(0), ":" + std::string(78, 'a') + "b");
}

TEST(UiPrompt, BackspaceRemovesAWholeUtf8Character) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  // The bytes form a two-byte UTF-8 sequence followed by a three-byte one. Each Backspace below
  // removes one whole sequence, not one byte.
  browser.press(":\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(browser.row(0), ":\xC3\xA9\xE2\x82\xAC");
  browser.press(keys::kBackspace);
  EXPECT_EQ(browser.row(0), ":\xC3\xA9");
  browser.press(keys::kBackspace);
  EXPECT_EQ(browser.row(0), ":");
  // Backspace on ":" removes the colon but keeps the prompt open with empty text. A further
  // Backspace draws nothing, so that press only waits for the pause.
  browser.press(keys::kBackspace);
  browser.press(keys::kBackspace, Browser::Answer::Nothing);  // on an empty text
  EXPECT_EQ(browser.row(0), "");
  EXPECT_TRUE(browser.pty().cursorVisible());
  // With the prompt still open, "q" is typed as text rather than run as a key binding.
  browser.press("q");
  EXPECT_EQ(browser.row(0), "q");
  browser.press(keys::kEscape);
  EXPECT_EQ(browser.row(0), "# Top");
}

TEST(UiPrompt, FunctionAndArrowKeysLeaveNothingBehind) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press(":");
  // None of these keys edit the text or redraw, so each press waits only for the pause.
  for (std::string_view key : {keys::kUp, keys::kLeft, keys::kF5, keys::kF1, keys::kHome})
    browser.press(key, Browser::Answer::Nothing);
  EXPECT_EQ(browser.row(0), ":");
  EXPECT_TRUE(browser.pty().cursorVisible());
  browser.press(keys::kEnter);  // ":" alone runs no command
  EXPECT_EQ(browser.row(0), "# Top");
  EXPECT_FALSE(browser.pty().cursorVisible());
}

TEST(UiPrompt, GEditsTheAddressAndEnterOpensAFile) {
  Browser browser(twoPages(), {"page.gmi"});
  ASSERT_TRUE(browser.waitForRow(0, "# Top"));
  browser.press("g");
  EXPECT_EQ(browser.row(0), "page.gmi");
  EXPECT_TRUE(browser.pty().cursorVisible());
  // "g" fills the prompt with the current address, "page.gmi", which is 8 bytes. Eight DEL bytes
  // (0x7f) clear it.
  browser.press(std::string(8, '\x7f') + "second.gmi");
  EXPECT_EQ(browser.row(0), "second.gmi");
  // Opening a page draws later, so send is used and waitForRow then polls for the new page.
  browser.send(keys::kEnter);
  EXPECT_TRUE(browser.waitForRow(0, "# Second"));
  EXPECT_TRUE(
      browser.pty().waitFor([&] { return browser.pty().title() == "Browser - second.gmi"; }));

  browser.press("g");  // a path that names nothing: the prompt closes, the page stays
  // "second.gmi" is 10 bytes, so 10 DELs clear it. The trailing "\r" is Enter inside the same
  // write.
  browser.press(std::string(10, '\x7f') + "nothing.gmi\r");
  EXPECT_EQ(browser.row(0), "# Second");
  EXPECT_FALSE(browser.pty().cursorVisible());
}

}  // namespace
}  // namespace velloran::e2e
