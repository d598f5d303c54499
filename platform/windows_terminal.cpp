// The console session on Windows: the console modes and output code page,
// put back however the program ends; the window size and the output.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/terminal.h"
#include "platform/windows_session.h"
#include "platform/windows_wide_text.h"

namespace velloran {

namespace {

// What an interrupted session must undo on screen: leave the alternate
// screen, show the cursor again and take the page's title off the window.
constexpr char kLeaveScreen[] = "\x1b[?1049l\x1b[?25h\x1b]0;\x1b\\\x1b[23;0t";

// Standard output carries bytes: the dump must be the same file as on any
// other system, and frames bring their own line ends. In text mode every
// "\n" written through stdio would become "\r\n".
[[maybe_unused]] const int standardOutputMode = _setmode(_fileno(stdout), _O_BINARY);

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
// The console's own screen when standard output is a pipe: its size is
// still the window's.
HANDLE consoleScreen = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
bool outputIsConsole = false;
UINT savedOutputCodePage = 0;
uint32_t outputCodePage = kUtf8CodePage;
LPTOP_LEVEL_EXCEPTION_FILTER previousCrashFilter = nullptr;
// 1 while the console is set up. Taken back by whoever restores it first:
// the key loop's end, the control handler's thread, a crash or exit().
volatile LONG sessionActive = 0;

// The console as it was; true for the one caller that did it.
bool restoreConsole() {
  if (InterlockedExchange(&sessionActive, 0) == 0) return false;
  SetConsoleMode(input, savedInputMode);
  if (outputIsConsole) SetConsoleMode(output, savedOutputMode);
  SetConsoleOutputCP(savedOutputCodePage);
  if (consoleScreen != INVALID_HANDLE_VALUE) CloseHandle(consoleScreen);
  consoleScreen = INVALID_HANDLE_VALUE;
  return true;
}

// The screen is put back while the console still reads escape sequences,
// then the modes.
void leaveConsoleFromInterruption() {
  if (sessionActive == 0) return;
  writeOutput(kLeaveScreen);
  restoreConsole();
}

void typeCtrlC() {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.uChar.UnicodeChar = kKeyCtrlC;
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  WriteConsoleInputW(input, &record, 1, &written);
}

// Runs on a thread of its own. With processed input off the console sends
// Ctrl+C as a key; consoles that signal it anyway (and Ctrl+Break always)
// get the same key put in the input, so the loop ends the same way.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    typeCtrlC();
    return TRUE;
  }
  // Close, log-off, shut-down: the process ends when this returns.
  leaveConsoleFromInterruption();
  return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
  leaveConsoleFromInterruption();
  return previousCrashFilter ? previousCrashFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

// abort() (an uncaught exception, a failed assertion) raises no exception
// the crash filter sees.
void onAbort(int) {
  leaveConsoleFromInterruption();
  std::signal(SIGABRT, SIG_DFL);
  std::raise(SIGABRT);
}

// A program that ends through exit() inside a session still leaves the
// console usable.
void leaveConsoleAtExit() { leaveConsoleFromInterruption(); }

// No line editing, no echo, Ctrl+C as a key (processed input off), size
// changes as events. Virtual-terminal input stays off: the keys are read
// as records with their virtual keys, which tell every key apart at once,
// where escape sequences would need the wait after a lone Esc.
DWORD rawInputMode(DWORD mode) {
  mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                              ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT);
  return mode | ENABLE_WINDOW_INPUT;
}

DWORD failure() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_INVALID_HANDLE;
}

bool validHandle(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

bool windowSize(HANDLE screen, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!validHandle(screen) || !GetConsoleScreenBufferInfo(screen, &info)) return false;
  // The visible window, not the buffer, which may hold thousands of rows
  // of scroll-back.
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (width <= 0 || height <= 0) return false;
  columns = width;
  rows = height;
  return true;
}

}  // namespace

bool terminalSessionActive() { return sessionActive != 0; }

[[noreturn]] void inputLost() {
  std::fputs("velloran: the terminal closed, quitting\n", stderr);
  std::exit(EXIT_FAILURE);
}

bool inputIsTerminal() {
  // _isatty is true for NUL too; only a console has a console mode.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// Windows has no SIGPIPE: a write to a closed pipe or socket fails with an
// error and the program goes on.
void ignoreBrokenPipe() {}

int beginTerminalSession() {
  if (sessionActive) return 0;
  input = GetStdHandle(STD_INPUT_HANDLE);
  output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!validHandle(input) || !validHandle(output)) return static_cast<int>(failure());
  if (!GetConsoleMode(input, &savedInputMode)) return static_cast<int>(failure());
  // Standard output may be a pipe to a program that shows the frames; it
  // then gets the same bytes, and the console keeps its modes.
  outputIsConsole = GetConsoleMode(output, &savedOutputMode) != 0;
  savedOutputCodePage = GetConsoleOutputCP();

  static bool exitHooksInstalled = false;
  if (!exitHooksInstalled) {
    exitHooksInstalled = std::atexit(leaveConsoleAtExit) == 0;
    previousCrashFilter = SetUnhandledExceptionFilter(onCrash);
    std::signal(SIGABRT, onAbort);
  }

  sessionActive = 1;
  const bool set =
      SetConsoleMode(input, rawInputMode(savedInputMode)) &&
      (!outputIsConsole || SetConsoleMode(output, savedOutputMode | ENABLE_PROCESSED_OUTPUT |
                                                      ENABLE_VIRTUAL_TERMINAL_PROCESSING)) &&
      SetConsoleOutputCP(CP_UTF8) && SetConsoleCtrlHandler(onConsoleControl, TRUE);
  if (!set) {
    // Nothing half set up stays behind.
    const DWORD error = failure();
    restoreConsole();
    return static_cast<int>(error);
  }
  if (!outputIsConsole)
    consoleScreen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  outputCodePage = kUtf8CodePage;
  return 0;
}

void endTerminalSession() {
  if (!restoreConsole()) return;
  SetConsoleCtrlHandler(onConsoleControl, FALSE);
}

bool consoleSize(int& columns, int& rows) {
  if (windowSize(GetStdHandle(STD_OUTPUT_HANDLE), columns, rows)) return true;
  // Only inside a session: a dump into a pipe keeps the default width, as
  // it does on other systems.
  if (terminalSessionActive() && windowSize(consoleScreen, columns, rows)) return true;
  columns = 80;
  rows = 25;
  return false;
}

void writeOutput(std::string_view text) {
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<size_t>(text.size(), 1u << 30));
    if (!WriteFile(handle, text.data(), size, &written, nullptr) || written == 0)
      return;  // the console or pipe is gone; nothing to report it on
    text.remove_prefix(written);
  }
}

std::string executableDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Cut short: try a longer buffer, up to the longest path there is.
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::string whole = utf8FromWide(path);
  const size_t separator = whole.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : whole.substr(0, separator);
}

// Outside a session the console is not the program's to change.
void setConsoleOutputCodePage(uint32_t codePage) {
  if (terminalSessionActive() && !SetConsoleOutputCP(codePage)) return;
  outputCodePage = codePage;
}

uint32_t consoleOutputCodePage() { return outputCodePage; }

}  // namespace velloran
