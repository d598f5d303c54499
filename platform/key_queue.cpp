/*
 * A ring buffer: at counts positions from head modulo kCapacity, pushKey writes past the last
 * value, popKey advances head, and takeKey closes its gap by shifting later values forward.
 */
#include "platform/key_queue.h"

#include "platform/key_codes.h"

namespace velloran {

namespace {

int& at(KeyQueue& queue, int index) {
  return queue.values[(queue.head + index) % KeyQueue::kCapacity];
}

}  // namespace

void pushKey(KeyQueue& queue, int value) {
  if (queue.count == KeyQueue::kCapacity) return;
  at(queue, queue.count) = value;
  ++queue.count;
}

int popKey(KeyQueue& queue) {
  const int value = at(queue, 0);
  queue.head = (queue.head + 1) % KeyQueue::kCapacity;
  --queue.count;
  return value;
}

int takeKey(KeyQueue& queue, int first, int second) {
  for (int i = 0; i < queue.count; ++i) {
    const int value = at(queue, i);
    if (value == kFunctionKeyPrefix || value == kExtendedKeyPrefix) {
      // This also skips the prefix's code: in 224, 72, 27, takeKey(72, 27) passes over 72 and
      // takes 27.
      ++i;
      continue;
    }
    if (value != first && value != second) continue;
    for (int j = i; j + 1 < queue.count; ++j) at(queue, j) = at(queue, j + 1);
    --queue.count;
    return value;
  }
  return -1;
}

}  // namespace velloran
