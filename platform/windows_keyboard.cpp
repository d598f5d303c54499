// Reading keys on Windows: the console's key records, turned into key
// values by the console-key rules, and its size-change events.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/console_keys.h"
#include "platform/key_queue.h"
#include "platform/system_keyboard.h"
#include "platform/terminal.h"
#include "platform/windows_session.h"

namespace velloran {

namespace {

static_assert(kVkEscape == VK_ESCAPE && kVkF1 == VK_F1 && kVkF10 == VK_F10 &&
              kVkPageUp == VK_PRIOR && kVkDelete == VK_DELETE && kVkLeftWindows == VK_LWIN &&
              kVkRightAlt == VK_RMENU && kVkScrollLock == VK_SCROLL);
static_assert(kLeftCtrlPressed == LEFT_CTRL_PRESSED && kRightAltPressed == RIGHT_ALT_PRESSED &&
              kShiftPressed == SHIFT_PRESSED);

enum class WakeOnResize { No, Yes };
enum class Block { No, Yes };

ConsoleKeyTranslator translator;
KeyQueue queue;
// A size change seen while only keys were wanted, kept for the key loop.
bool resizeNoted = false;

constexpr int kMostValuesPerPress = static_cast<int>(ConsoleKeys{}.values.size());

void takeRecord(const INPUT_RECORD& record) {
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    resizeNoted = true;
    return;
  }
  if (record.EventType != KEY_EVENT) return;  // focus, menu, mouse
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  const ConsoleKeys keys = translateKeyRecord(
      translator,
      {key.bKeyDown != FALSE, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
       static_cast<char16_t>(key.uChar.UnicodeChar), static_cast<uint32_t>(key.dwControlKeyState)});
  // A repeat count beyond the room left is a key held far longer than
  // anyone reads: the rest is dropped.
  for (int i = 0; i < keys.repeat && keys.count <= roomLeft(queue); ++i)
    for (int value : keys) pushKey(queue, value);
}

// Takes the records the console holds, no more than the queue has room
// for; waits for one only with Block::Yes. False when the console cannot
// be read.
bool readRecords(Block block) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (block == Block::No) {
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input, &pending)) return false;
    if (pending == 0) return true;
  }
  std::array<INPUT_RECORD, 32> records;
  const DWORD room = static_cast<DWORD>(roomLeft(queue) / kMostValuesPerPress);
  if (room == 0) return true;
  DWORD got = 0;
  if (!ReadConsoleInputW(input, records.data(), std::min<DWORD>(room, records.size()), &got))
    return false;
  // A blocking read that returns nothing will not return anything later.
  if (got == 0 && block == Block::Yes) return false;
  for (DWORD i = 0; i < got; ++i) takeRecord(records[i]);
  return true;
}

int nextKey(WakeOnResize wake) {
  while (queue.count == 0) {
    if (wake == WakeOnResize::Yes && resizeNoted) {
      resizeNoted = false;
      return kResizeEvent;
    }
    if (!readRecords(Block::Yes)) inputLost();
  }
  return popKey(queue);
}

}  // namespace

int systemReadKey(bool wakeOnResize) {
  return nextKey(wakeOnResize ? WakeOnResize::Yes : WakeOnResize::No);
}

int systemTakeWaitingKey(int first, int second) {
  systemKeyWaiting();  // reads what the console has
  return takeKey(queue, first, second);
}

bool systemKeyWaiting() {
  // Records that are no key (a key let go, a size change) are taken too,
  // so they never count as a waiting key.
  while (queue.count == 0) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // A wait, even one that returns at once, is what makes wine's console
    // read its terminal; the count alone would stay 0.
    WaitForSingleObject(input, 0);
    DWORD pending = 0;
    const bool readable = GetNumberOfConsoleInputEvents(input, &pending);
    if (readable && pending == 0) break;
    if (!readable || !readRecords(Block::No)) {
      if (terminalSessionActive()) inputLost();
      break;  // no console: nothing is waiting
    }
  }
  return queue.count > 0;
}

}  // namespace velloran
