#pragma once

#include <array>
#include <cstdint>

#include "platform/key_decoder.h"

namespace velloran {

// The Windows console reports each key as a record: its virtual key, its
// scan code, the UTF-16 unit it types (if any), the modifier state, down or
// up and a repeat count. These turn such records into the key values the
// key loop knows, without any Windows header, so the rules can be tested
// anywhere.

// The fields of a key record, as the console gives them.
struct ConsoleKeyRecord {
  bool keyDown = true;
  uint16_t repeatCount = 1;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char16_t character = 0;
  uint32_t controlState = 0;
};

// The console's modifier bits in ConsoleKeyRecord::controlState.
inline constexpr uint32_t kRightAltPressed = 0x0001;
inline constexpr uint32_t kLeftAltPressed = 0x0002;
inline constexpr uint32_t kRightCtrlPressed = 0x0004;
inline constexpr uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr uint32_t kShiftPressed = 0x0010;

// The console's virtual-key codes this needs.
inline constexpr uint16_t kVkBackspace = 0x08;
inline constexpr uint16_t kVkTab = 0x09;
inline constexpr uint16_t kVkEnter = 0x0D;
inline constexpr uint16_t kVkShift = 0x10;
inline constexpr uint16_t kVkControl = 0x11;
inline constexpr uint16_t kVkAlt = 0x12;
inline constexpr uint16_t kVkCapsLock = 0x14;
inline constexpr uint16_t kVkEscape = 0x1B;
inline constexpr uint16_t kVkPageUp = 0x21;
inline constexpr uint16_t kVkPageDown = 0x22;
inline constexpr uint16_t kVkEnd = 0x23;
inline constexpr uint16_t kVkHome = 0x24;
inline constexpr uint16_t kVkLeft = 0x25;
inline constexpr uint16_t kVkUp = 0x26;
inline constexpr uint16_t kVkRight = 0x27;
inline constexpr uint16_t kVkDown = 0x28;
inline constexpr uint16_t kVkInsert = 0x2D;
inline constexpr uint16_t kVkDelete = 0x2E;
inline constexpr uint16_t kVkLeftWindows = 0x5B;
inline constexpr uint16_t kVkRightWindows = 0x5C;
inline constexpr uint16_t kVkF1 = 0x70;
inline constexpr uint16_t kVkF10 = 0x79;
inline constexpr uint16_t kVkNumLock = 0x90;
inline constexpr uint16_t kVkScrollLock = 0x91;
inline constexpr uint16_t kVkLeftShift = 0xA0;  // to 0xA5: left and right Shift, Ctrl, Alt
inline constexpr uint16_t kVkRightAlt = 0xA5;

// What carries over from one record to the next: the first half of a
// surrogate pair, and the decoder that applies the byte rules (DEL is
// Backspace, NUL is no key) to the characters.
struct ConsoleKeyTranslator {
  char16_t highSurrogate = 0;
  KeyDecoder decoder;
};

// The key values of one record: `values` once for each of `repeat`
// presses. At most a lone surrogate's U+FFFD and one character, as UTF-8.
struct ConsoleKeys {
  std::array<int, 8> values{};
  int count = 0;
  int repeat = 1;

  const int* begin() const { return values.data(); }
  const int* end() const { return values.data() + count; }
};

// Key-down records only (Alt released after an Alt+numpad code is the one
// key-up record that types); modifier keys alone give nothing. Esc is
// kKeyEscape at once: no escape sequence is ever waited for. F1-F10 give
// kFunctionKeyPrefix and their code, the arrows, Home, End, Page Up and
// Down, Insert and Delete kExtendedKeyPrefix and theirs; with Ctrl or Alt
// held (with Shift too, for the function keys and Tab) they give nothing,
// as the same keys with modifiers give nothing on other terminals. Other
// characters are their UTF-8 bytes; a surrogate without its other half is
// U+FFFD.
ConsoleKeys translateKeyRecord(ConsoleKeyTranslator& translator, const ConsoleKeyRecord& record);

}  // namespace velloran
