#pragma once

#include "document/flat_document.h"
#include "ui/ui_state.h"

namespace velloran {

// A stale index (past the links of the page now shown) selects nothing.
inline bool linkIsSelected() {
  return selectedLink >= 0 && static_cast<uint64_t>(selectedLink) < document.links.count;
}

inline const Link& selectedLinkRecord() { return document.links.items[selectedLink]; }

}  // namespace velloran
