#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/ui_state.h"

namespace velloran {

void findNext(std::string_view pattern, bool backward);
std::optional<FindMark> searchDocument(std::string_view pattern, uint64_t start, bool backward);
// The text index whose cell is at that screen position, or -1.
int64_t cellIndexAt(int32_t column, int32_t line);

}  // namespace velloran
