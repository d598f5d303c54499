#pragma once

#include <cstdint>
#include <string>

#include "core/arena.h"
#include "document/rect.h"

namespace velloran {

struct FindMark {
  uint64_t start = 0;
  uint64_t end = 0;  // start == end: no match
};

// What the user sees. Actions change this state and set the pending flags;
// the key loop then lays out, draws and sets the title.
extern RectT<int> viewport;    // w = columns - 1, h = rows - 1
extern RectT<int> screenArea;  // console size as last measured
extern int32_t selectedLink;   // -1: none
extern FindMark findMark;
extern FixedString searchText;  // capacity 100
extern FixedString promptText;  // capacity 4096
extern bool redrawPending;
extern bool titlePending;
extern bool quitRequested;
extern bool promptActive;
extern bool wrapPlainText;
extern std::string outputBuffer;
extern int64_t startTime;

inline constexpr uint64_t kSearchTextCapacity = 100;
inline constexpr uint64_t kPromptTextCapacity = 4'096;

}  // namespace velloran
