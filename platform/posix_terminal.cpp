// The terminal session on POSIX: raw mode, the signal handlers that put
// the terminal back, the window size and the output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix_session.h"
#include "platform/terminal.h"

namespace velloran {

namespace {

// What an interrupted session must undo on screen: leave the alternate
// screen, show the cursor again and take the page's title off the window.
constexpr char kLeaveScreen[] = "\x1b[?1049l\x1b[?25h\x1b]0;\x1b\\\x1b[23;0t";

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE};
constexpr int kHandledSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT,  SIGSEGV,
                                   SIGBUS,  SIGABRT, SIGFPE,  SIGWINCH};
constexpr int kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

termios savedSettings;
// Read by the signal handlers: true while the terminal is in raw mode.
volatile sig_atomic_t sessionActive = 0;
struct sigaction previousActions[kHandledCount];
int resizePipe[2] = {-1, -1};
uint32_t outputCodePage = kUtf8CodePage;

// Async-signal-safe: write(2) and tcsetattr only.
void leaveTerminalFromSignal() {
  if (!sessionActive) return;
  ssize_t written = write(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1);
  static_cast<void>(written);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  sessionActive = 0;
}

void onTerminationSignal(int signal) {
  leaveTerminalFromSignal();
  _exit(128 + signal);
}

// Installed with SA_RESETHAND: the re-raised signal takes the default
// action (a core dump, for instance) once the handler returns.
void onCrashSignal(int signal) {
  leaveTerminalFromSignal();
  raise(signal);
}

void onResize(int) {
  int savedErrno = errno;
  char note = 1;
  // A full pipe already holds a note; losing this one changes nothing.
  ssize_t written = write(resizePipe[1], &note, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // Nothing interrupts the restore half-way.
  sigfillset(&action.sa_mask);
  for (int i = 0; i < kHandledCount; ++i) {
    if (kHandledSignals[i] == signal) sigaction(signal, &action, &previousActions[i]);
  }
}

void installHandlers() {
  for (int signal : kTerminationSignals) install(signal, onTerminationSignal, 0);
  for (int signal : kCrashSignals) install(signal, onCrashSignal, SA_RESETHAND);
  // SA_RESTART keeps the resize from failing the network calls with EINTR.
  install(SIGWINCH, onResize, SA_RESTART);
}

void restoreHandlers() {
  for (int i = 0; i < kHandledCount; ++i)
    sigaction(kHandledSignals[i], &previousActions[i], nullptr);
}

bool openResizePipe() {
  if (resizePipe[0] >= 0) return true;
  // Kept open for the whole run: a handler may still write to it.
  return pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) == 0;
}

// A program that ends through exit() inside a session still leaves the
// terminal usable.
void leaveTerminalAtExit() {
  if (!sessionActive) return;
  writeOutput(kLeaveScreen);
  endTerminalSession();
}

termios rawSettings(termios settings) {
  // ISIG off: Ctrl+C, Ctrl+Z and Ctrl+\ arrive as keys. IEXTEN off: so do
  // Ctrl+V and Ctrl+O.
  settings.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  // Enter arrives as CR untranslated; IXON off so Ctrl+S cannot freeze the
  // screen; ISTRIP off keeps the high bit of UTF-8 bytes; BRKINT off so a
  // break raises no signal.
  settings.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  // Output processing (OPOST) stays: a stray "\n" still starts its line at
  // the left edge.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

}  // namespace

int resizeNotificationDescriptor() { return resizePipe[0]; }

bool terminalSessionActive() { return sessionActive != 0; }

bool inputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void ignoreBrokenPipe() { signal(SIGPIPE, SIG_IGN); }

int beginTerminalSession() {
  if (sessionActive) return 0;
  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return errno;
  if (!openResizePipe()) return errno;
  static bool exitHookInstalled = false;
  if (!exitHookInstalled) exitHookInstalled = std::atexit(leaveTerminalAtExit) == 0;

  sessionActive = 1;
  installHandlers();
  termios raw = rawSettings(savedSettings);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    int error = errno;
    sessionActive = 0;
    restoreHandlers();
    return error;
  }
  return 0;
}

void endTerminalSession() {
  if (!sessionActive) return;
  // Settings first: a signal arriving meanwhile still finds the session
  // active and restores them itself.
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  sessionActive = 0;
  restoreHandlers();
}

bool consoleSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
  }
  columns = 80;
  rows = 25;
  return false;
}

void writeOutput(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd output{STDOUT_FILENO, POLLOUT, 0};
      poll(&output, 1, -1);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone; nothing to report it on
    }
  }
}

std::string executableDirectory() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string whole(path, static_cast<size_t>(length));
  const size_t slash = whole.rfind('/');
  return slash == std::string::npos ? std::string() : whole.substr(0, slash);
}

void setConsoleOutputCodePage(uint32_t codePage) { outputCodePage = codePage; }
uint32_t consoleOutputCodePage() { return outputCodePage; }

}  // namespace velloran
