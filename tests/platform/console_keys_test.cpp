/*
 * Turns console key records into the integer key values of the key loop. It checks plain and
 * function keys, modifiers, key-up records, repeat counts, and UTF-16 characters that come out as
 * UTF-8 bytes. Records are built with down, up and typed, then fed one by one through a single
 * ConsoleKeyTranslator, and each result is appended repeat times. The translator keeps state
 * between records, such as a high surrogate waiting for its low half, so one translator must see a
 * whole sequence.
 */
#include "platform/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace velloran {
namespace {

// Short names for the prefixes that come before an extended or function key code, and for the
// modifier flags used in the cases; AltGr is reported as left Ctrl together with right Alt.
constexpr int kExt = kExtendedKeyPrefix;
constexpr int kFn = kFunctionKeyPrefix;
constexpr uint32_t kCtrl = kLeftCtrlPressed;
constexpr uint32_t kAlt = kLeftAltPressed;
constexpr uint32_t kAltGr = kLeftCtrlPressed | kRightAltPressed;

// Fields in ConsoleKeyRecord order: key down, repeat count, virtual key, a zero field, character,
// modifier state.
ConsoleKeyRecord down(uint16_t virtualKey, char16_t character = 0, uint32_t state = 0,
                      uint16_t repeat = 1) {
  return {true, repeat, virtualKey, 0, character, state};
}

// A key-up record always has repeat 1 and no modifier state.
ConsoleKeyRecord up(uint16_t virtualKey, char16_t character = 0) {
  return {false, 1, virtualKey, 0, character, 0};
}

// A character key as a keyboard layout reports it: 'A'..'Z' and digits
// have their own virtual keys, everything else comes with 0 here.
ConsoleKeyRecord typed(char16_t character, uint32_t state = 0) {
  // A lower-case letter gets its upper-case form as virtual key, so typed('x') uses 'X'; any other
  // character gets 0.
  const bool letter = character >= 'a' && character <= 'z';
  return down(letter ? static_cast<uint16_t>(character - 'a' + 'A') : 0, character, state);
}

std::vector<int> translate(const std::vector<ConsoleKeyRecord>& records) {
  ConsoleKeyTranslator translator;
  std::vector<int> values;
  for (const ConsoleKeyRecord& record : records) {
    const ConsoleKeys keys = translateKeyRecord(translator, record);
    // keys.repeat, not the record's count, sets how often the values are appended: a count of 0
    // counts once, and a held key right after a lone surrogate half counts once.
    for (int i = 0; i < keys.repeat; ++i) values.insert(values.end(), keys.begin(), keys.end());
  }
  return values;
}

TEST(ConsoleKeys, RecordsBecomeTheKeyValuesOfTheKeyLoop) {
  struct Case {
    const char* name;
    std::vector<ConsoleKeyRecord> records;
    std::vector<int> expected;
  };
  // The virtual key wins over the character: Backspace sent as DEL is still Backspace, and Delete
  // carrying DEL is Delete. Ctrl, Alt or Shift on a non-character key yields nothing, while Shift
  // on a letter and AltGr keep their character. The Alt key-up after a numpad code is the only
  // key-up here that yields values.
  const std::vector<Case> cases = {
      // Plain keys, by their virtual keys whatever character they carry.
      {"letter", {typed('j')}, {'j'}},
      {"Esc at once", {down(kVkEscape, 0x1B)}, {kKeyEscape}},
      {"Esc then [ is no sequence",
       {down(kVkEscape, 0x1B), typed('['), typed('A')},
       {kKeyEscape, '[', 'A'}},
      {"Ctrl+[ is Esc", {down(0xDB, 0x1B, kCtrl)}, {kKeyEscape}},
      {"Enter", {down(kVkEnter, '\r')}, {kKeyEnter}},
      {"Tab", {down(kVkTab, '\t')}, {kKeyTab}},
      {"Backspace", {down(kVkBackspace, 8)}, {kKeyBackspace}},
      {"Backspace sent as DEL", {down(kVkBackspace, 0x7F)}, {kKeyBackspace}},
      {"DEL character", {down(0, 0x7F)}, {kKeyBackspace}},
      {"Ctrl+C", {down('C', 3, kCtrl)}, {kKeyCtrlC}},
      {"Ctrl+Space types NUL, no key", {down(' ', 0, kCtrl), typed('x')}, {'x'}},
      // Function and extended keys.
      {"F1", {down(kVkF1)}, {kFn, kKeyF1}},
      {"F5", {down(kVkF1 + 4)}, {kFn, kKeyF5}},
      {"F10", {down(kVkF10)}, {kFn, kKeyF10}},
      {"F11 is not a console key", {down(kVkF10 + 1), typed('x')}, {'x'}},
      {"Home", {down(kVkHome)}, {kExt, kKeyHome}},
      {"Up", {down(kVkUp)}, {kExt, kKeyUp}},
      {"Page Up", {down(kVkPageUp)}, {kExt, kKeyPageUp}},
      {"Left", {down(kVkLeft)}, {kExt, kKeyLeft}},
      {"Right", {down(kVkRight)}, {kExt, kKeyRight}},
      {"End", {down(kVkEnd)}, {kExt, kKeyEnd}},
      {"Down", {down(kVkDown)}, {kExt, kKeyDown}},
      {"Page Down", {down(kVkPageDown)}, {kExt, kKeyPageDown}},
      {"Insert", {down(kVkInsert)}, {kExt, kKeyInsert}},
      {"Delete", {down(kVkDelete, 0x7F)}, {kExt, kKeyDelete}},
      // Modifiers.
      {"Shift+Up is Up", {down(kVkUp, 0, kShiftPressed)}, {kExt, kKeyUp}},
      {"Ctrl+Up is nothing", {down(kVkUp, 0, kCtrl)}, {}},
      {"Alt+Left is nothing", {down(kVkLeft, 0, kAlt)}, {}},
      {"Shift+F1 is nothing", {down(kVkF1, 0, kShiftPressed)}, {}},
      {"Shift+Tab is nothing", {down(kVkTab, '\t', kShiftPressed)}, {}},
      {"Ctrl+Enter is nothing", {down(kVkEnter, '\n', kCtrl)}, {}},
      {"Shift+letter", {down('J', 'J', kShiftPressed)}, {'J'}},
      {"Alt+letter is nothing", {typed('x', kAlt)}, {}},
      {"AltGr types its character", {down('Q', '@', kAltGr)}, {'@'}},
      {"modifier keys alone",
       {down(kVkShift), down(kVkControl), down(kVkAlt), down(kVkCapsLock), down(kVkNumLock),
        down(kVkScrollLock), down(kVkLeftWindows), down(kVkRightWindows), down(kVkLeftShift),
        down(kVkRightAlt)},
       {}},
      // Down and up, repeats.
      {"key-up is nothing", {up('J', 'j'), up(kVkUp), up(kVkEscape, 0x1B)}, {}},
      {"Alt released after a numpad code",
       {down(kVkAlt, 0, kAlt), up(kVkAlt, u'\u00e9')},
       {0xC3, 0xA9}},
      {"held key repeats", {down('J', 'j', 0, 3)}, {'j', 'j', 'j'}},
      {"held arrow repeats", {down(kVkDown, 0, 0, 2)}, {kExt, kKeyDown, kExt, kKeyDown}},
      {"repeat count 0 counts once", {down('J', 'j', 0, 0)}, {'j'}},
      // Characters as UTF-8 bytes.
      {"two-byte character", {typed(u'\u00e9')}, {0xC3, 0xA9}},
      {"three-byte character", {typed(u'\u20ac')}, {0xE2, 0x82, 0xAC}},
      {"surrogate pair", {typed(0xD83D), typed(0xDE00)}, {0xF0, 0x9F, 0x98, 0x80}},
      {"pair across a key-up",
       {typed(0xD83D), up(0, 0xD83D), typed(0xDE00)},
       {0xF0, 0x9F, 0x98, 0x80}},
      {"lone high surrogate", {typed(0xD83D), typed('x')}, {0xEF, 0xBF, 0xBD, 'x'}},
      {"two high surrogates",
       {typed(0xD83D), typed(0xD83D), typed(0xDE00)},
       {0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}},
      {"lone low surrogate", {typed(0xDE00)}, {0xEF, 0xBF, 0xBD}},
      {"high surrogate then an arrow",
       {typed(0xD83D), down(kVkUp)},
       {0xEF, 0xBF, 0xBD, kExt, kKeyUp}},
      {"held key after a lone half counts once",
       {typed(0xD83D), down('J', 'j', 0, 3)},
       {0xEF, 0xBF, 0xBD, 'j'}},
  };
  // translate makes a fresh translator for each case, so surrogate state never carries from one
  // case to the next.
  for (const Case& c : cases) EXPECT_EQ(translate(c.records), c.expected) << c.name;
}

// A high surrogate alone yields nothing. A modifier record between the halves yields nothing and
// does not break the pair, and the low half then yields the four UTF-8 bytes of the whole
// character.
TEST(ConsoleKeys, HighSurrogateWaitsForItsPartner) {
  ConsoleKeyTranslator translator;
  EXPECT_EQ(translateKeyRecord(translator, typed(0xD83D)).count, 0);
  EXPECT_EQ(translateKeyRecord(translator, down(kVkShift)).count, 0) << "a modifier is no partner";
  EXPECT_EQ(translateKeyRecord(translator, typed(0xDE00)).count, 4);
}

}  // namespace
}  // namespace velloran
