/*
 * Translates console key records into key values in ConsoleKeys. Named keys become an optional
 * prefix followed by a code. Typed UTF-16 units are joined into characters, encoded as UTF-8, and
 * fed byte by byte through the translator's decoder. The translator keeps state across records: a
 * high surrogate waits in it for the next record's low half, and any half left without a partner
 * turns into U+FFFD. Modifier presses, key releases and Alt shortcuts produce nothing, except the
 * Alt release that ends an Alt+numpad entry.
 */
#include "platform/console_keys.h"

namespace velloran {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
// Marks a row that needs no prefix before its code.
constexpr int kPlainKey = -1;

struct NamedKey {
  uint16_t virtualKey;
  int prefix;  // kPlainKey, kFunctionKeyPrefix or kExtendedKeyPrefix
  int code;
};

constexpr NamedKey kNamedKeys[] = {
    {kVkEscape, kPlainKey, kKeyEscape},
    {kVkEnter, kPlainKey, kKeyEnter},
    {kVkTab, kPlainKey, kKeyTab},
    {kVkBackspace, kPlainKey, kKeyBackspace},
    {kVkHome, kExtendedKeyPrefix, kKeyHome},
    {kVkUp, kExtendedKeyPrefix, kKeyUp},
    {kVkPageUp, kExtendedKeyPrefix, kKeyPageUp},
    {kVkLeft, kExtendedKeyPrefix, kKeyLeft},
    {kVkRight, kExtendedKeyPrefix, kKeyRight},
    {kVkEnd, kExtendedKeyPrefix, kKeyEnd},
    {kVkDown, kExtendedKeyPrefix, kKeyDown},
    {kVkPageDown, kExtendedKeyPrefix, kKeyPageDown},
    {kVkInsert, kExtendedKeyPrefix, kKeyInsert},
    {kVkDelete, kExtendedKeyPrefix, kKeyDelete},
};

bool isModifierKey(uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkShift:
    case kVkControl:
    case kVkAlt:
    case kVkCapsLock:
    case kVkLeftWindows:
    case kVkRightWindows:
    case kVkNumLock:
    case kVkScrollLock:
      return true;
    default:
      // Also catches the left and right Shift, Ctrl and Alt keys as one range, besides the generic
      // ones listed above.
      return virtualKey >= kVkLeftShift && virtualKey <= kVkRightAlt;
  }
}

bool findNamedKey(uint16_t virtualKey, NamedKey& found) {
  if (virtualKey >= kVkF1 && virtualKey <= kVkF10) {
    // F1 to F10 are computed instead of listed, for example F3 gives kKeyF1 + 2 after
    // kFunctionKeyPrefix.
    found = {virtualKey, kFunctionKeyPrefix, kKeyF1 + (virtualKey - kVkF1)};
    return true;
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.virtualKey == virtualKey) {
      found = key;
      return true;
    }
  }
  return false;
}

bool ctrlHeld(uint32_t state) { return (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0; }
bool altHeld(uint32_t state) { return (state & (kLeftAltPressed | kRightAltPressed)) != 0; }
bool shiftHeld(uint32_t state) { return (state & kShiftPressed) != 0; }

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Only this adds to the output, so keys.count is the number of values produced.
void push(ConsoleKeys& keys, int value) { keys.values[keys.count++] = value; }

void pushByte(ConsoleKeyTranslator& translator, ConsoleKeys& keys, unsigned char byte) {
  for (int value : decodeByte(translator.decoder, byte)) push(keys, value);
}

void pushCharacter(ConsoleKeyTranslator& translator, ConsoleKeys& keys, char32_t c) {
  if (c == kKeyEscape) {
    // Ctrl+[ types ESC; it must not open an escape sequence.
    push(keys, kKeyEscape);
  } else if (c < 0x80) {
    pushByte(translator, keys, static_cast<unsigned char>(c));
  } else if (c < 0x800) {
    // Two-byte UTF-8 form, for example U+00E9 gives 0xC3 then 0xA9.
    pushByte(translator, keys, static_cast<unsigned char>(0xC0 | (c >> 6)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    pushByte(translator, keys, static_cast<unsigned char>(0xE0 | (c >> 12)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | (c & 0x3F)));
  } else {
    pushByte(translator, keys, static_cast<unsigned char>(0xF0 | (c >> 18)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
    pushByte(translator, keys, static_cast<unsigned char>(0x80 | (c & 0x3F)));
  }
}

// A first half still waiting when something else comes was typed alone.
void flushLoneSurrogate(ConsoleKeyTranslator& translator, ConsoleKeys& keys) {
  if (translator.highSurrogate == 0) return;
  translator.highSurrogate = 0;
  pushCharacter(translator, keys, kReplacementCharacter);
  // Repeating the record would repeat the stray half's replacement too.
  keys.repeat = 1;
}

void translateUnit(ConsoleKeyTranslator& translator, char16_t unit, ConsoleKeys& keys) {
  if (isLowSurrogate(unit) && translator.highSurrogate != 0) {
    // A pair becomes one code point, for example 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
    // U+1F600.
    const char32_t c = 0x10000 +
                       ((static_cast<char32_t>(translator.highSurrogate) - 0xD800) << 10) +
                       (static_cast<char32_t>(unit) - 0xDC00);
    translator.highSurrogate = 0;
    pushCharacter(translator, keys, c);
    return;
  }
  // Any unit that does not complete a pair ends a waiting high half first, so its replacement
  // comes before this unit's output.
  flushLoneSurrogate(translator, keys);
  if (isHighSurrogate(unit)) {
    translator.highSurrogate = unit;
  } else if (isLowSurrogate(unit)) {
    // A low half with no high half before it can never be joined.
    pushCharacter(translator, keys, kReplacementCharacter);
    keys.repeat = 1;
  } else {
    pushCharacter(translator, keys, unit);
  }
}

}  // namespace

ConsoleKeys translateKeyRecord(ConsoleKeyTranslator& translator, const ConsoleKeyRecord& record) {
  ConsoleKeys keys;
  // A count of 0 from the console still means the key was pressed once.
  keys.repeat = record.repeatCount > 0 ? record.repeatCount : 1;
  if (!record.keyDown) {
    // Alt+numpad digits type their character when Alt is let go.
    if (record.virtualKey == kVkAlt && record.character != 0) {
      keys.repeat = 1;
      translateUnit(translator, record.character, keys);
    }
    return keys;
  }
  if (isModifierKey(record.virtualKey)) return keys;

  const uint32_t state = record.controlState;
  NamedKey named;
  if (findNamedKey(record.virtualKey, named)) {
    // Moving the cursor with a named key while half a character is pending must not leave that
    // half to pair with later typing.
    flushLoneSurrogate(translator, keys);
    // Shift changes only Tab and the function keys, so Shift+Tab and Shift+F5 yield nothing while
    // Shift+arrow still moves.
    const bool shiftMatters = named.prefix == kFunctionKeyPrefix || named.code == kKeyTab;
    if (ctrlHeld(state) || altHeld(state) || (shiftMatters && shiftHeld(state))) return keys;
    if (named.prefix != kPlainKey) push(keys, named.prefix);
    push(keys, named.code);
    return keys;
  }
  // Alt with a letter is a shortcut, not typing; Ctrl with Alt is AltGr,
  // which types the characters many keyboards keep there.
  if (record.character == 0 || (altHeld(state) && !ctrlHeld(state))) {
    flushLoneSurrogate(translator, keys);
    return keys;
  }
  // Ordinary typing, including AltGr characters, arrives here; the repeat count from the record
  // applies unless a replacement was emitted.
  translateUnit(translator, record.character, keys);
  return keys;
}

}  // namespace velloran
