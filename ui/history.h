#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

struct HistoryEntry {
  int32_t scrollX = 0;  // the view when the user last left the page
  int32_t scrollY = 0;
  std::string url;  // as opened, or ":history"; empty for a slot never used
};

// The last 32 pages, as a ring. Slot 0 starts as an empty entry at the
// oldest position, which going back skips.
struct History {
  static constexpr uint64_t kSlots = 32;
  // The same limit as Response.strings: a longer address could not be loaded.
  static constexpr uint64_t kMaxUrlLength = 4'095;

  HistoryEntry entries[kSlots];
  uint64_t oldest = 0;
  uint64_t current = 0;
  uint64_t newest = 0;

  // Records a new page after the current one, dropping the forward entries
  // and, when the ring is full, the oldest one.
  void push(std::string_view url);
  // Stores the page on screen, as laid out, and its scroll position into the
  // current slot.
  void remember();
};

extern History history;

inline constexpr std::string_view kHistoryPageUrl = ":history";

}  // namespace velloran
