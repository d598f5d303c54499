// The keyboard the key loop reads: the system's, or a stand-in a test or a
// fuzzer has set.
#include "platform/system_keyboard.h"
#include "platform/terminal.h"

namespace velloran {

namespace {

KeySourceRead sourceRead = nullptr;
KeySourceWaiting sourceWaiting = nullptr;

}  // namespace

void setKeySource(KeySourceRead read, KeySourceWaiting waiting) {
  sourceRead = read;
  sourceWaiting = waiting;
}

int readKey() { return sourceRead ? sourceRead() : systemReadKey(false); }

int readKeyOrResize() { return sourceRead ? sourceRead() : systemReadKey(true); }

bool keyWaiting() { return sourceWaiting ? sourceWaiting() : systemKeyWaiting(); }

int takeWaitingKey(int first, int second) {
  if (!sourceRead) return systemTakeWaitingKey(first, second);
  // A stand-in keyboard cannot hold keys back: one is read and judged.
  if (!keyWaiting()) return -1;
  const int key = sourceRead();
  return key == first || key == second ? key : -1;
}

}  // namespace velloran
