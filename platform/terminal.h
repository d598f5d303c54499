#pragma once

#include <string_view>

namespace velloran {

// The terminal as the rest of the program sees it. Everything that touches
// termios, ioctl or signals lives behind these calls.

// Key values follow the console convention: plain keys are their byte value;
// function keys arrive as 0 then a code, extended keys as 224 then a code.
inline constexpr int kFunctionKeyPrefix = 0;
inline constexpr int kExtendedKeyPrefix = 224;

// Blocks until a key value is available and returns it (one byte of a UTF-8
// sequence at a time, like a console's getch).
int readKey();
// True when a key value can be read without blocking.
bool keyWaiting();
// The terminal's columns and rows; false (and 80x25) when standard output
// is not a terminal.
bool consoleSize(int& columns, int& rows);
// Writes the text to standard output at once, in one write.
void writeOutput(std::string_view text);

}  // namespace velloran
