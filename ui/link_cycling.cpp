// Tab, n and N: choosing the next or previous link to select.
#include "ui/link_cycling.h"

#include "document/flat_document.h"
#include "ui/line_index.h"
#include "ui/selection.h"
#include "ui/ui_state.h"
#include "ui/view_geometry.h"

namespace velloran {
namespace {

struct StartCell {
  bool insideText;
  int64_t column;
  int64_t line;
};

StartCell startCell(const LineIndex& lines, const Link& link) {
  if (link.start >= lines.textLength) return {false, 0, 0};
  return {true, static_cast<int64_t>(columnOfIndex(lines, link.start, columnBeyondViewport())),
          static_cast<int64_t>(lineOfIndex(lines, link.start))};
}

void finishSelection(const LineIndex& lines) {
  findMark = {};
  redrawPending = true;
  scrollToShow(lines, document.links.items[selectedLink].start);
}

}  // namespace

void selectNextLink() {
  const uint64_t count = document.links.count;
  if (count == 0) return;
  const LineIndex& lines = documentLineIndex();
  if (linkIsSelected()) {
    selectedLink = static_cast<int32_t>((selectedLink + 1) % count);
    finishSelection(lines);
    return;
  }
  selectedLink = -1;
  if (findMark.start != findMark.end) {
    // The link holding the match, or the first one after it.
    for (uint64_t k = 0; k < count && selectedLink < 0; ++k)
      if (document.links.items[k].end > findMark.start) selectedLink = static_cast<int32_t>(k);
  }
  // The first link that starts in the frame, on the line above it, or below.
  const int64_t belowFrame = int64_t{viewport.y} + viewport.h;
  for (uint64_t k = 0; k < count && selectedLink < 0; ++k) {
    const StartCell cell = startCell(lines, document.links.items[k]);
    if (cell.insideText && (cellTouchesViewport(cell.column, cell.line) || cell.line >= belowFrame))
      selectedLink = static_cast<int32_t>(k);
  }
  if (selectedLink < 0) selectedLink = 0;
  finishSelection(lines);
}

void selectPreviousLink() {
  const uint64_t count = document.links.count;
  if (count == 0) return;
  const LineIndex& lines = documentLineIndex();
  if (linkIsSelected()) {
    selectedLink = selectedLink == 0 ? static_cast<int32_t>(count - 1) : selectedLink - 1;
    finishSelection(lines);
    return;
  }
  selectedLink = -1;
  if (findMark.start != findMark.end) {
    for (uint64_t k = count; k-- > 0 && selectedLink < 0;)
      if (document.links.items[k].end < findMark.start) selectedLink = static_cast<int32_t>(k);
  }
  // Going up from the last link: the first that starts in the frame or above it.
  for (uint64_t k = count; k-- > 0 && selectedLink < 0;) {
    const StartCell cell = startCell(lines, document.links.items[k]);
    if (cell.insideText &&
        (cellTouchesViewport(cell.column, cell.line) || cell.line + 1 <= viewport.y))
      selectedLink = static_cast<int32_t>(k);
  }
  if (selectedLink < 0) selectedLink = static_cast<int32_t>(count - 1);
  finishSelection(lines);
}

}  // namespace velloran
