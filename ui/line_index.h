#pragma once

#include <cstdint>
#include <vector>

#include "core/arena.h"

namespace velloran {

// Where each line of a text starts. Built in one pass over the text, it
// answers every line and column question of one key press, so a key costs a
// walk over the text rather than one walk per position asked about.
struct LineIndex {
  std::vector<uint32_t> starts;  // starts[n]: index of line n's first code point
  uint64_t textLength = 0;
  const char32_t* text = nullptr;  // the text it was built from
};

void buildLineIndex(const FixedArray<char32_t>& text, LineIndex& index);
// The number of U+000A before `i` (the whole text's when `i` is past it).
uint64_t lineOfIndex(const LineIndex& index, uint64_t i);
// Terminal columns between the start of i's line and i. The count stops
// once it passes `limit`: callers only ask whether a position lies in the
// frame, and an unwrapped line may be very long.
uint64_t columnOfIndex(const LineIndex& index, uint64_t i, uint64_t limit);
// One past the last code point of `line` that is not its U+000A.
uint64_t lineEnd(const LineIndex& index, uint64_t line);
uint64_t lineCount(const LineIndex& index);

// The index of the current document, rebuilt at every call; the storage is
// kept so that a key press allocates nothing once the first has run.
const LineIndex& documentLineIndex();

}  // namespace velloran
