#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

// Draws a complete frame in one write; clears redrawPending.
void render();
// Appends "\e[" row ";0H".
void moveCursor(int32_t row);
// Writes the window title at once.
void updateTitle();
void appendUtf8(std::u32string_view codePoints, std::string& out);
void jumpToHeading(bool previous);

// The bytes of one frame (without a status message), appended to `out`.
void composeFrame(std::string& out);
// A one-line message drawn on the bottom row of the next frame only.
void showStatusMessage(std::string_view message);

}  // namespace velloran
