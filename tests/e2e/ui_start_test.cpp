// The first frame, and keys that arrive faster than frames can be drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/ui_pages.h"
#include "tests/e2e/ui_session.h"

namespace velloran::e2e {
namespace {

// Nothing is sent: the page named on the command line is laid out, drawn
// and titled before the first key.
TEST(UiStart, PageFromTheCommandLineIsDrawnBeforeAnyKey) {
  TempDirectory directory;
  for (const auto& [name, content] : twoPages()) {
    std::ofstream(std::filesystem::path(directory.path()) / name) << content;
  }
  PtyOptions options;
  options.args = {"page.gmi"};
  options.workingDirectory = directory.path();
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([&] { return session.rowText(0) == "# Top"; }))
      << session.screenText();
  EXPECT_EQ(session.rowText(23), "Line 23");
  EXPECT_TRUE(session.waitFor([&] { return session.title() == "Browser - page.gmi"; }));
}

std::string repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// Sent in one write, the keys are all read before a frame is drawn; the
// screen must still end as the last key leaves it, and a key that needs the
// layout of a page opened earlier in the burst must find it.
TEST(UiStart, ABurstOfKeysEndsOnTheFrameOfTheLastKey) {
  const struct {
    const char* name;
    std::string keys;
    int row;
    const char* text;
  } cases[] = {
      {"ten lines down", repeat("j", 10), 0, "Line 10"},
      {"two screens down and one line up", repeat(keys::kPageDown, 2) + "k", 0, "Line 47"},
      {"200 screens down, 198 up", repeat(keys::kPageDown, 200) + repeat(keys::kPageUp, 198), 0,
       "Line 48"},
      {"a link followed, then a line down",
       std::string(keys::kTab) + std::string(keys::kEnter) + "j", 0, "Line 01"},
      // End needs the length of the new page, 41 lines.
      {"a link followed, then its end",
       std::string(keys::kTab) + std::string(keys::kEnter) + std::string(keys::kEnd), 0, "Line 17"},
      // The prompt line opens over the frame the earlier keys asked for.
      {"lines down, then the prompt", repeat("j", 5) + ":", 0, ":"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Browser browser(twoPages(), {"page.gmi"});
    ASSERT_TRUE(browser.waitForRow(0, "# Top"));
    browser.send(c.keys);
    EXPECT_TRUE(browser.waitForRow(c.row, c.text)) << browser.pty().screenText();
    browser.pty().settle();
    EXPECT_EQ(browser.row(c.row), c.text) << browser.pty().screenText();
  }
}

}  // namespace
}  // namespace velloran::e2e
