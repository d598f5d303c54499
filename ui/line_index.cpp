/*
 * Records where each line of a code-point text starts, so that a line number comes from a binary
 * search and a column from a walk over one line only. buildLineIndex must run first: the queries
 * read its starts, textLength and the borrowed text pointer, which holds only while that text
 * does. documentLineIndex rebuilds over the current document at each call, reusing one static
 * index's storage.
 */
#include "ui/line_index.h"

#include <algorithm>
#include <limits>

#include "core/char_width.h"
#include "document/flat_document.h"

namespace velloran {

static_assert(FlatDocument::kTextCapacity < std::numeric_limits<uint32_t>::max(),
              "line starts are kept in 32 bits");

void buildLineIndex(const FixedArray<char32_t>& text, LineIndex& index) {
  index.starts.clear();
  index.starts.push_back(0);
  index.textLength = text.count;
  index.text = text.items;
  for (uint64_t i = 0; i < text.count; ++i)
    if (text.items[i] == U'\n') index.starts.push_back(static_cast<uint32_t>(i + 1));
}

uint64_t lineOfIndex(const LineIndex& index, uint64_t i) {
  // A position at or past the end belongs to the last line.
  if (i >= index.textLength) return index.starts.size() - 1;
  const auto after = std::upper_bound(index.starts.begin(), index.starts.end(), i);
  return static_cast<uint64_t>(after - index.starts.begin()) - 1;
}

uint64_t columnOfIndex(const LineIndex& index, uint64_t i, uint64_t limit) {
  uint64_t column = 0;
  const uint64_t end = std::min(i, index.textLength);
  // The test runs before each step, so the count can pass limit by one character's width.
  for (uint64_t k = index.starts[lineOfIndex(index, i)]; k < end && column <= limit; ++k)
    column += static_cast<uint64_t>(charWidth(index.text[k]));
  return column;
}

uint64_t lineEnd(const LineIndex& index, uint64_t line) {
  if (line + 1 < index.starts.size()) return index.starts[line + 1] - 1;
  return index.textLength;
}

uint64_t lineCount(const LineIndex& index) { return index.starts.size(); }

const LineIndex& documentLineIndex() {
  static LineIndex index;
  buildLineIndex(document.text, index);
  return index;
}

}  // namespace velloran
