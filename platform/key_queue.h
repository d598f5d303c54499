#pragma once

#include <array>

namespace velloran {

// Key values read from the terminal and not yet handed out, in order.
struct KeyQueue {
  static constexpr int kCapacity = 1024;
  std::array<int, kCapacity> values{};
  int head = 0;
  int count = 0;
};

// The caller checks the room first: a full queue takes nothing more.
void pushKey(KeyQueue& queue, int value);
// The caller checks that the queue is not empty.
int popKey(KeyQueue& queue);
inline int roomLeft(const KeyQueue& queue) { return KeyQueue::kCapacity - queue.count; }

// Takes out the first plain key value that is `first` or `second` and
// returns it, or -1; every other value stays, in order. The value after a
// function- or extended-key prefix is that key's code, never a plain key.
int takeKey(KeyQueue& queue, int first, int second);

}  // namespace velloran
