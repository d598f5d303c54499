#pragma once

#include <string_view>

#include "html/html_layout_state.h"

namespace velloran {

// "area", "base", "br", "col", "embed", "hr", "img", "input", "link",
// "meta", "source", "track", "wbr": open only until their ">".
bool isVoidElement(std::string_view name);

// Names of elements that start and end on lines of their own.
bool isBlockElement(std::string_view name);

}  // namespace velloran
