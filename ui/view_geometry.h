#pragma once

#include <cstdint>

#include "ui/line_index.h"

namespace velloran {

// The position tests of link cycling and find-in-page, on a cell at
// (column, line) against the current viewport.

// Inside the frame, not on its last row (where a selected link's URL is drawn).
bool isShownStart(int64_t column, int64_t line);
// One of the cell's four corners lies inside the viewport.
bool cellTouchesViewport(int64_t column, int64_t line);
// Inside the viewport or next to it (inclusive bounds).
bool cellNearViewport(int64_t column, int64_t line);

// A column past the viewport's right edge: columns beyond it answer every
// question above the same way.
uint64_t columnBeyondViewport();

// When text index i is not a shown start, scrolls so that its line comes to
// lie near the middle of the frame.
void scrollToShow(const LineIndex& lines, uint64_t i);

}  // namespace velloran
