#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace velloran {

// The terminal as the rest of the program sees it. Everything that touches
// termios, ioctl or signals lives behind these calls.

// --- Session -------------------------------------------------------------

// A page's title must not stay on the window after the browser has gone.
// The title is pushed on the terminal's title stack at start; at the end
// it is emptied and then popped, so a terminal with the stack gets its old
// title back and one without it is left with none.
inline constexpr char kSaveTitle[] = "\x1b[22;0t";
inline constexpr char kRestoreTitle[] = "\x1b]0;\x1b\\\x1b[23;0t";

// True when standard input is a terminal the key loop can read.
bool inputIsTerminal();
// A peer that closes its socket must fail the write, not end the program.
void ignoreBrokenPipe();

// Saves the terminal settings and switches standard input to raw mode: no
// echo, no line editing, no signals from keys (Ctrl+C arrives as
// kKeyCtrlC), no CR/LF translation of input. Output processing stays on.
// Also installs the handlers that put the terminal back (main screen,
// cursor shown, saved settings) when the program is terminated or
// crashes, and the SIGWINCH handler behind kResizeEvent. Returns 0, or the
// errno of the call that failed.
int beginTerminalSession();
// Restores exactly the saved settings and the default signal handlers.
// Does nothing outside a session, so it is safe to call twice.
void endTerminalSession();

// --- Keys ----------------------------------------------------------------

// Blocks until a key value is available and returns it (one byte of a
// UTF-8 sequence at a time, like a console's getch). Escape sequences are
// decoded as key_decoder.h describes. A terminal resize does not end the
// wait; it stays noted for readKeyOrResize.
int readKey();

// Returned by readKeyOrResize when the terminal changed size since the
// last call; read the new size with consoleSize.
inline constexpr int kResizeEvent = -1;
// As readKey, but also wakes up on a terminal resize (SIGWINCH) and then
// returns kResizeEvent. Only the key loop uses it: the prompt line and the
// download progress see nothing but keys.
int readKeyOrResize();

// True when a key value can be read without blocking. Reads the bytes that
// are waiting, so a swallowed escape sequence does not count as a key.
bool keyWaiting();

// Looks through the keys typed so far without waiting, takes out the first
// plain key value that is `first` or `second`, and returns it; every other
// key stays waiting, in order. -1 when neither is there.
int takeWaitingKey(int first, int second);

// A stand-in keyboard for tests and fuzzers, which have no terminal to
// type on. While set, readKey and readKeyOrResize return `read()` (never a
// resize) and keyWaiting returns `waiting()`. Null for both: the terminal.
using KeySourceRead = int (*)();
using KeySourceWaiting = bool (*)();
void setKeySource(KeySourceRead read, KeySourceWaiting waiting);

// --- Files -----------------------------------------------------------------

// The directory that holds the running program, without a trailing "/";
// empty when the system does not say.
std::string executableDirectory();

// --- Output --------------------------------------------------------------

// The terminal's columns and rows; false (and 80x25) when standard output
// is not a terminal or does not know its size.
bool consoleSize(int& columns, int& rows);
// Writes the text to standard output at once, in one write.
void writeOutput(std::string_view text);

// The console output code page. Terminals here take UTF-8 only, so the
// value is kept for whoever asks and changes nothing.
inline constexpr uint32_t kUtf8CodePage = 65001;
void setConsoleOutputCodePage(uint32_t codePage);
uint32_t consoleOutputCodePage();

}  // namespace velloran
