#pragma once

namespace velloran {

// Shared by the Windows session and keyboard.

// True between beginTerminalSession and endTerminalSession.
bool terminalSessionActive();

// No key will ever come (the console went away, or there never was one):
// waiting would hang or spin, so the program leaves.
[[noreturn]] void inputLost();

}  // namespace velloran
