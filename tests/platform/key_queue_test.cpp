#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.h"

namespace velloran {
namespace {

constexpr int kExt = kExtendedKeyPrefix;
constexpr int kFn = kFunctionKeyPrefix;

std::vector<int> drain(KeyQueue& queue) {
  std::vector<int> values;
  while (queue.count > 0) values.push_back(popKey(queue));
  return values;
}

TEST(KeyQueue, TakeKeyFindsOnlyPlainKeysAndKeepsTheRestInOrder) {
  struct Case {
    const char* name;
    std::vector<int> waiting;
    int taken;
    std::vector<int> left;
  };
  // Looking for Esc or Ctrl+C, as a transfer does.
  const std::vector<Case> cases = {
      {"none waiting", {}, -1, {}},
      {"Esc among letters", {'a', kKeyEscape, 'b'}, kKeyEscape, {'a', 'b'}},
      {"first of two", {kKeyCtrlC, kKeyEscape}, kKeyCtrlC, {kKeyEscape}},
      // Home's code is 71, F5's 63: no code is mistaken for a key even when
      // it equals one.
      {"code equal to a key", {kExt, kKeyEscape, 'x'}, -1, {kExt, kKeyEscape, 'x'}},
      {"Ctrl+C after a function key", {kFn, kKeyCtrlC, kKeyCtrlC}, kKeyCtrlC, {kFn, kKeyCtrlC}},
      {"neither", {'q', kExt, kKeyUp}, -1, {'q', kExt, kKeyUp}},
  };
  for (const Case& c : cases) {
    KeyQueue queue;
    for (int value : c.waiting) pushKey(queue, value);
    EXPECT_EQ(takeKey(queue, kKeyEscape, kKeyCtrlC), c.taken) << c.name;
    EXPECT_EQ(drain(queue), c.left) << c.name;
  }
}

TEST(KeyQueue, WrapsAroundAndDropsWhatDoesNotFit) {
  KeyQueue queue;
  // Move the start near the end of the storage, so the values wrap.
  for (int i = 0; i < KeyQueue::kCapacity - 2; ++i) pushKey(queue, 'a');
  drain(queue);
  for (int i = 0; i < KeyQueue::kCapacity + 5; ++i) pushKey(queue, i);
  EXPECT_EQ(roomLeft(queue), 0);
  EXPECT_EQ(takeKey(queue, 3, -2), 3);
  const std::vector<int> left = drain(queue);
  ASSERT_EQ(left.size(), static_cast<size_t>(KeyQueue::kCapacity - 1));
  EXPECT_EQ(left[2], 2);
  EXPECT_EQ(left[3], 4);
  EXPECT_EQ(left.back(), KeyQueue::kCapacity - 1) << "the values that did not fit are dropped";
}

}  // namespace
}  // namespace velloran
