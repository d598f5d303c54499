#include "document/bracket_pairs.h"

namespace velloran {

void BracketPairs::scan(std::string_view line) {
  // Lines come from a response of at most 1,000,000 bytes, so positions fit
  // 32 bits.
  if (closeAt_.size() < line.size()) closeAt_.resize(line.size());
  open_.clear();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '[') {
      closeAt_[i] = kUnmatched;
      open_.push_back(static_cast<uint32_t>(i));
    } else if (line[i] == ']' && !open_.empty()) {
      closeAt_[open_.back()] = static_cast<uint32_t>(i);
      open_.pop_back();
    }
  }
}

size_t ParenFinder::find(size_t from) {
  for (size_t i = from; i < noneFrom_; ++i)
    if (line_[i] == ')') return i;
  if (from < noneFrom_) noneFrom_ = from;
  return BracketPairs::kNone;
}

}  // namespace velloran
