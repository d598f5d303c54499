/*
 * Keeps the ring of visited pages. push moves current into the next slot and overwrites the oldest
 * slot when the ring is full. remember writes the address and scroll position on screen back into
 * the current slot, so the slot must be updated before the page is left.
 */
#include "ui/history.h"

#include "core/errors.h"
#include "document/flat_document.h"
#include "ui/ui_state.h"

namespace velloran {

History history;

void History::push(std::string_view url) {
  if (url.empty()) return;
  if (url.size() > kMaxUrlLength) throw OutOfMemoryException();
  const uint64_t slot = (current + 1) % kSlots;
  if (slot == oldest) oldest = (oldest + 1) % kSlots;
  current = newest = slot;
  entries[slot].url.assign(url);
  entries[slot].scrollX = 0;
  entries[slot].scrollY = 0;
}

void History::remember() {
  if (document.url.empty()) return;
  if (document.url.size() > kMaxUrlLength) throw OutOfMemoryException();
  entries[current].url.assign(document.url);
  entries[current].scrollX = viewport.x;
  entries[current].scrollY = viewport.y;
}

}  // namespace velloran
