// The harness itself, driving /bin/sh instead of the browser, so that a
// fault in the harness is not mistaken for one in the program.
#include "tests/e2e/pty_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace velloran::e2e {
namespace {

// Runs /bin/sh -c `script` on a pty of the given size. Returning the non-copyable PtySession by
// value relies on C++17's guaranteed elision of the returned prvalue.
PtySession shell(const std::string& script, int rows = 25, int columns = 80) {
  PtyOptions options;
  options.binary = "/bin/sh";
  options.args = {"-c", script};
  options.rows = rows;
  options.columns = columns;
  return PtySession(options);
}

// The OSC string opens in the first write, the ESC of its terminator ends the second, and the
// backslash comes alone. feed must therefore hold back both the open string and a trailing ESC; a
// titleCount of 1 shows the title arrived once and whole.
TEST(PtyHarness, TitleSplitAcrossWritesArrivesWhole) {
  PtySession session = shell(
      "printf '\\033]0;Browser - Sp'; sleep 0.1; printf 'lit\\033'; sleep 0.1; "
      "printf '\\\\'; sleep 5");
  ASSERT_TRUE(session.waitFor([&] { return session.titleCount() == 1; })) << session.rawOutput();
  EXPECT_EQ(session.title(), "Browser - Split");
}

// Row 0 puts the five letters of the first word at columns 0 to 4, U at 6, R at 8 and S at 10. On
// row 1 the wide character fills columns 0 and 1 and x takes column 2, which leaves the cursor at
// column 3.
TEST(PtyHarness, ReadsRowsAttributesAndModes) {
  PtySession session = shell(
      "printf '\\033[?1049h\\033[?25lh\\303\\251llo \\033[4mU\\033[24m \\033[7mR\\033[0m "
      "\\033[47m\\033[30mS\\033[0m\\r\\n\\344\\275\\240x'; sleep 5");
  ASSERT_TRUE(session.waitForText("x"));
  EXPECT_TRUE(session.altScreen());
  EXPECT_FALSE(session.cursorVisible());
  EXPECT_EQ(session.rowText(0), "h\xC3\xA9llo U R S");
  EXPECT_EQ(session.rowText(1), "\xE4\xBD\xA0x") << "a wide character takes two cells";

  CellInfo underlined = session.cell(0, 6);
  EXPECT_EQ(underlined.text, "U");
  EXPECT_TRUE(underlined.underline);
  EXPECT_FALSE(underlined.reverse);
  EXPECT_TRUE(session.cell(0, 8).reverse);
  CellInfo status = session.cell(0, 10);
  EXPECT_EQ(status.foreground, 0);
  EXPECT_EQ(status.background, 7);
  CellInfo plain = session.cell(0, 0);
  EXPECT_EQ(plain.foreground, -1);
  EXPECT_FALSE(plain.underline || plain.reverse);
  EXPECT_EQ(session.cursor().row, 1);
  EXPECT_EQ(session.cursor().column, 3);
}

TEST(PtyHarness, ReportsExitStatusInputAndSize) {
  // stty size prints rows, then columns, so "12 50" confirms the size set before fork; exit 7
  // checks the decoded exit code.
  PtySession session = shell("stty size; read line; echo \"got $line\"; exit 7", 12, 50);
  ASSERT_TRUE(session.waitForText("12 50"));
  session.send("abc\r");
  std::optional<ExitStatus> status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 7);
  EXPECT_NE(session.screenText().find("got abc"), std::string::npos) << session.screenText();
}

TEST(PtyHarness, StillRunningIsATimeoutNotAnExit) {
  PtySession session = shell("sleep 5");
  // The 50 ms deadline passes long before the shell's five-second sleep ends.
  EXPECT_FALSE(session.waitForExit(50ms));
}

TEST(PtyHarness, CapturesOutputWithoutATerminal) {
  // Runs the built program itself, since runWithoutTerminal always runs VELLORAN_BINARY.
  CapturedRun run = runWithoutTerminal({"--version"});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.status.code, 0);
  EXPECT_FALSE(run.out.empty());
}

}  // namespace
}  // namespace velloran::e2e
