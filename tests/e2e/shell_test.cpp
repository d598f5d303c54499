// The running shell in a real pseudo-terminal: start-up, and every way out
// of the program leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"

namespace velloran::e2e {
namespace {

// Without an argument the start page opens, and its name joins the title.
bool startedUp(PtySession& session) {
  return session.waitFor([&] {
    return session.altScreen() && session.title().starts_with("Browser") &&
           !session.cursorVisible();
  });
}

void expectTerminalRestored(PtySession& session) {
  EXPECT_FALSE(session.altScreen()) << "still on the alternate screen";
  EXPECT_TRUE(session.cursorVisible()) << "cursor left hidden";
  // libvterm brings the cursor back with the main screen; xterm does not,
  // so the program must show it itself.
  const std::string& raw = session.rawOutput();
  EXPECT_NE(raw.rfind("\x1b[?25h"), std::string::npos);
  EXPECT_GT(raw.rfind("\x1b[?25h"), raw.rfind("\x1b[?25l")) << "cursor left hidden";
  EXPECT_TRUE(sameTermios(session.termiosBefore(), session.currentTermios()))
      << "terminal settings differ from those before the start";
}

// Two arguments open nothing: the screen stays clear under the bare title.
TEST(Shell, StartsOnTheAlternateScreenTitledBrowserWithTheCursorHidden) {
  PtySession session(std::vector<std::string>{"one.gmi", "two.gmi"});
  ASSERT_TRUE(session.waitFor([&] {
    return session.altScreen() && session.title() == "Browser" && !session.cursorVisible();
  })) << session.rawOutput();
  EXPECT_EQ(session.screenText().find_first_not_of('\n'), std::string::npos) << "screen not clear";
}

TEST(Shell, ReadsKeysRawWhileRunning) {
  PtySession session;
  ASSERT_TRUE(startedUp(session));
  termios before = session.termiosBefore();
  termios running = session.currentTermios();
  ASSERT_NE(before.c_lflag & ICANON, 0u) << "the pty did not start in line mode";
  EXPECT_EQ(running.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(running.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
  EXPECT_EQ(running.c_cc[VMIN], 1);
  // Output processing is left on, so a bare "\n" still starts its line.
  EXPECT_EQ(running.c_oflag, before.c_oflag);
}

TEST(Shell, CtrlCQuitsWithStatusZeroAndRestoresTheTerminal) {
  PtySession session;
  ASSERT_TRUE(startedUp(session));
  session.send(keys::kCtrlC);
  std::optional<ExitStatus> status = session.waitForExit();
  ASSERT_TRUE(status) << "still running after Ctrl+C";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  expectTerminalRestored(session);
}

TEST(Shell, KeysAndSequencesTheLoopIgnoresLeaveCtrlCWorking) {
  PtySession session;
  ASSERT_TRUE(startedUp(session));
  const std::vector<std::string> inputs = {
      std::string(keys::kInsert),
      std::string(keys::kDelete),
      std::string(keys::kF2),
      "\x1b[1;5A",             // Ctrl+Up: not in the tables, swallowed
      "\x1b[99~",              // unknown
      "\xC3\xA9\xE0\xB8\x81",  // UTF-8, including a 0xE0 lead byte
      "x",
      "\x1b"};
  for (const std::string& input : inputs) session.send(input);
  session.settle(100ms);
  ASSERT_FALSE(session.waitForExit(0ms)) << "the program ended on an ignored key";
  session.send(keys::kCtrlC);
  std::optional<ExitStatus> status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
}

TEST(Shell, SurvivesATerminalResize) {
  PtySession session;
  ASSERT_TRUE(startedUp(session));
  session.resize(30, 100);
  session.settle(100ms);
  session.resize(10, 40);
  session.settle(100ms);
  ASSERT_FALSE(session.waitForExit(0ms)) << "the program ended on SIGWINCH";
  session.send(keys::kCtrlC);
  std::optional<ExitStatus> status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  expectTerminalRestored(session);
}

struct SignalCase {
  const char* name;
  int signal;
};

// Termination requests restore the terminal and exit with the shell's
// convention for a signal, 128 + its number.
TEST(Shell, TerminationSignalsRestoreTheTerminalThenExit) {
  const std::vector<SignalCase> cases = {
      {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGINT", SIGINT}};
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session;
    ASSERT_TRUE(startedUp(session));
    session.signal(c.signal);
    std::optional<ExitStatus> status = session.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 128 + c.signal);
    expectTerminalRestored(session);
  }
}

// Crashes restore the terminal, then die of the same signal so that the
// parent (and a core dump) still see what happened.
TEST(Shell, CrashSignalsRestoreTheTerminalThenReRaise) {
  const std::vector<SignalCase> cases = {
      {"SIGSEGV", SIGSEGV}, {"SIGBUS", SIGBUS}, {"SIGABRT", SIGABRT}, {"SIGFPE", SIGFPE}};
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session;
    ASSERT_TRUE(startedUp(session));
    session.signal(c.signal);
    std::optional<ExitStatus> status = session.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signaled);
    EXPECT_EQ(status->signal, c.signal);
    expectTerminalRestored(session);
  }
}

struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // expected in standard output
  const char* err;  // expected in standard error
};

TEST(Shell, CommandLineOptions) {
  const std::vector<OptionCase> cases = {
      {"help", {"--help"}, 0, "Usage: velloran", ""},
      {"help lists the keys", {"--help"}, 0, "Ctrl+C", ""},
      {"version", {"--version"}, 0, "velloran ", ""},
      {"unknown option", {"--colour"}, 2, "", "unknown option '--colour'"},
      {"unknown option after a file", {"page.gmi", "--x"}, 2, "", "unknown option '--x'"},
      {"no terminal", {}, 1, "", "standard input is not a terminal"},
      {"no terminal with a file", {"page.gmi"}, 1, "", "standard input is not a terminal"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedRun run = runWithoutTerminal(c.args);
    ASSERT_FALSE(run.timedOut);
    EXPECT_TRUE(run.status.exited);
    EXPECT_EQ(run.status.code, c.status);
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Messages go to one stream only.
    EXPECT_TRUE(c.status == 0 ? run.err.empty() : run.out.empty()) << run.out << run.err;
  }
}

TEST(Shell, OptionsPrintWithoutTouchingTheTerminal) {
  PtySession session(std::vector<std::string>{"--version"});
  std::optional<ExitStatus> status = session.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.rawOutput().find('\x1b'), std::string::npos) << session.rawOutput();
  EXPECT_TRUE(sameTermios(session.termiosBefore(), session.currentTermios()));
}

}  // namespace
}  // namespace velloran::e2e
