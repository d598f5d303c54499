#pragma once

namespace velloran {

// Key values in the console convention the key bindings are written in:
// a plain key is its byte value; a function key arrives as
// kFunctionKeyPrefix then its code, an extended key as kExtendedKeyPrefix
// then its code.
inline constexpr int kFunctionKeyPrefix = 0;
inline constexpr int kExtendedKeyPrefix = 224;

// Plain keys.
inline constexpr int kKeyCtrlC = 3;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;

// Function-key codes (after kFunctionKeyPrefix).
inline constexpr int kKeyF1 = 59;
inline constexpr int kKeyF2 = 60;
inline constexpr int kKeyF3 = 61;
inline constexpr int kKeyF4 = 62;
inline constexpr int kKeyF5 = 63;
inline constexpr int kKeyF6 = 64;
inline constexpr int kKeyF7 = 65;
inline constexpr int kKeyF8 = 66;
inline constexpr int kKeyF9 = 67;
inline constexpr int kKeyF10 = 68;

// Extended-key codes (after kExtendedKeyPrefix).
inline constexpr int kKeyHome = 71;
inline constexpr int kKeyUp = 72;
inline constexpr int kKeyPageUp = 73;
inline constexpr int kKeyLeft = 75;
inline constexpr int kKeyRight = 77;
inline constexpr int kKeyEnd = 79;
inline constexpr int kKeyDown = 80;
inline constexpr int kKeyPageDown = 81;
inline constexpr int kKeyInsert = 82;
inline constexpr int kKeyDelete = 83;

}  // namespace velloran
