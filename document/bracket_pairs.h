#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velloran {

// The closing "]" of every "[" of one line, found by depth counting (inner
// pairs nest), all in one pass. Looking each one up by scanning forward would
// make a line of many unmatched or nested brackets cost quadratic time.
class BracketPairs {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void scan(std::string_view line);
  // The position of the "]" that closes the "[" at `open`, or kNone.
  size_t closing(size_t open) const {
    return closeAt_[open] == kUnmatched ? kNone : closeAt_[open];
  }

 private:
  static constexpr uint32_t kUnmatched = UINT32_MAX;

  // Indexed by byte position; meaningful at "[" positions only. Kept between
  // lines, so it grows with the longest line and is not allocated per line.
  std::vector<uint32_t> closeAt_;
  std::vector<uint32_t> open_;
};

// The first ")" at or after a position. Remembers where a search came up
// empty, so repeated searches over the same tail cost nothing.
class ParenFinder {
 public:
  explicit ParenFinder(std::string_view line) : line_(line), noneFrom_(line.size()) {}
  size_t find(size_t from);

 private:
  std::string_view line_;
  size_t noneFrom_;  // no ")" lies at or after this position
};

}  // namespace velloran
