/*
 * Tests a cell at (column, line) against the shared viewport, and scrolls vertically to bring a
 * text index into view. Every test widens the int32 viewport fields to int64 before adding width
 * or height, so the sums cannot overflow. scrollToShow looks up the index's line and column and
 * moves the viewport only when isShownStart rejects that position.
 */
#include "ui/view_geometry.h"

#include <algorithm>

#include "ui/ui_state.h"

namespace velloran {
namespace {

// Half-open bounds: with x 0 and w 80, corner x 80 lies outside.
bool cornerInside(int64_t x, int64_t y) {
  return viewport.x <= x && x < int64_t{viewport.x} + viewport.w && viewport.y <= y &&
         y < int64_t{viewport.y} + viewport.h;
}

}  // namespace

bool isShownStart(int64_t column, int64_t line) {
  return viewport.x <= column && column < int64_t{viewport.x} + viewport.w && viewport.y <= line &&
         line < int64_t{viewport.y} + viewport.h - 1;
}

bool cellTouchesViewport(int64_t column, int64_t line) {
  return cornerInside(column, line) || cornerInside(column + 1, line) ||
         cornerInside(column, line + 1) || cornerInside(column + 1, line + 1);
}

bool cellNearViewport(int64_t column, int64_t line) {
  // Inclusive on both sides: with x 0 and w 80, columns -1 through 80 count as near.
  return column <= int64_t{viewport.x} + viewport.w && column + 1 >= viewport.x &&
         line <= int64_t{viewport.y} + viewport.h && line + 1 >= viewport.y;
}

uint64_t columnBeyondViewport() {
  // One past the right edge, clamped to 0 when the viewport sits left of column 0.
  return static_cast<uint64_t>(std::max<int64_t>(int64_t{viewport.x} + viewport.w + 1, 0));
}

void scrollToShow(const LineIndex& lines, uint64_t i) {
  if (i >= lines.textLength) return;
  const auto line = static_cast<int64_t>(lineOfIndex(lines, i));
  const auto column = static_cast<int64_t>(columnOfIndex(lines, i, columnBeyondViewport()));
  if (isShownStart(column, line)) return;
  viewport.y = static_cast<int32_t>(line - viewport.h / 2);
}

}  // namespace velloran
