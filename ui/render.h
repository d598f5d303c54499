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

}  // namespace velloran
