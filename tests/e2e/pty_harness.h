#pragma once

// Drives build/velloran in a real pseudo-terminal and reads the screen
// through libvterm, a terminal emulator that is not ours.
//
//   PtySession session({"page.gmi"});       // or PtySession(PtyOptions)
//   ASSERT_TRUE(session.waitFor([&] { return session.altScreen(); }));
//   session.send(keys::kDown);
//   ASSERT_TRUE(session.waitForText("Second line"));
//   EXPECT_EQ(session.rowText(0), "...");
//
// Every wait has a timeout and reports false when it runs out; harness
// failures (a pty that cannot be opened, a write that never goes through)
// throw std::runtime_error, which GoogleTest reports as a failure. The
// session kills the program when it is destroyed.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace velloran::e2e {

using namespace std::chrono_literals;

// Generous, for the sanitizer build; waits end as soon as they succeed.
inline constexpr std::chrono::milliseconds kDefaultTimeout = 10s;

// What an xterm sends for each key.
namespace keys {
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF4 = "\x1bOS";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF6 = "\x1b[17~";
inline constexpr std::string_view kF7 = "\x1b[18~";
inline constexpr std::string_view kF8 = "\x1b[19~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kF10 = "\x1b[21~";
}  // namespace keys

struct ExitStatus {
  bool exited = false;  // ended through exit(); `code` is its status
  int code = -1;
  bool signaled = false;  // killed by `signal`
  int signal = 0;
};

struct CellInfo {
  std::string text;  // UTF-8; " " for an empty cell
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  int foreground = -1;  // palette index; -1 for the default colour
  int background = -1;
};

struct CursorPosition {
  int row = 0;
  int column = 0;
};

// A fresh empty directory, removed with everything in it at destruction.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct PtyOptions {
  std::vector<std::string> args;
  int rows = 25;
  int columns = 80;
  // Empty: a fresh temporary directory that lives as long as the session.
  std::string workingDirectory;
  // Added to (or replacing in) the test's environment; TERM is xterm.
  std::vector<std::pair<std::string, std::string>> environment;
  std::string binary = VELLORAN_BINARY;
};

class PtySession {
 public:
  explicit PtySession(PtyOptions options = {});
  // The program with these arguments, at 80x25, in a fresh directory.
  explicit PtySession(std::vector<std::string> args);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- Input ---
  void send(std::string_view bytes);

  // --- Waiting ---
  // Feeds the emulator what the program writes until `condition` holds.
  bool waitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kDefaultTimeout);
  // `text` anywhere on the screen.
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until the program has written nothing for `quiet` (false on timeout).
  bool settle(std::chrono::milliseconds quiet = 150ms,
              std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads what arrives within `wait`; true when anything did.
  bool pump(std::chrono::milliseconds wait);

  // --- The screen, as libvterm sees it ---
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // UTF-8 text of a row (0-based), trailing blanks removed.
  std::string rowText(int row) const;
  // All rows joined with "\n".
  std::string screenText() const;
  CellInfo cell(int row, int column) const;
  CursorPosition cursor() const;
  const std::string& title() const { return title_; }
  // How many times a title was set.
  int titleCount() const { return titleCount_; }
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Every byte the program wrote, escape sequences included.
  const std::string& rawOutput() const { return raw_; }

  // --- The process ---
  pid_t pid() const { return pid_; }
  const std::string& workingDirectory() const { return workingDirectory_; }
  void signal(int signalNumber);
  // Sets the pty's size; the kernel sends SIGWINCH to the program.
  void resize(int rows, int columns);
  // Empty when the program is still running at the timeout.
  std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);

  // --- Terminal settings (read on the master side) ---
  // As they were before the program started.
  const termios& termiosBefore() const { return termiosBefore_; }
  termios currentTermios() const;

 private:
  friend struct PtySessionCallbacks;
  void feed(std::string_view bytes);

  int rows_;
  int columns_;
  std::optional<TempDirectory> ownDirectory_;
  std::string workingDirectory_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<ExitStatus> exitStatus_;
  bool outputClosed_ = false;
  termios termiosBefore_{};

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string raw_;
  std::string unfed_;  // an unfinished OSC string held back from libvterm
  std::string titleFragments_;
  std::string title_;
  int titleCount_ = 0;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
};

// Field by field; the struct may have padding.
bool sameTermios(const termios& a, const termios& b);

// For the modes that never touch a terminal (--help, --dump, no terminal
// at all): standard input is `input` through a pipe (/dev/null when
// empty), standard output and error are captured, and the program runs in
// a new session without a controlling terminal.
struct CapturedRun {
  ExitStatus status;
  bool timedOut = false;
  std::string out;
  std::string err;
};
CapturedRun runWithoutTerminal(const std::vector<std::string>& args, std::string_view input = {},
                               const std::string& workingDirectory = {},
                               std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace velloran::e2e
