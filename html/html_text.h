#pragma once

#include <cstddef>
#include <string_view>

#include "html/html_layout_state.h"

namespace velloran {

// Blanks in front of every line of preformatted text.
constexpr int kPreformattedIndent = 4;

struct CharacterReference {
  bool decoded = false;
  char32_t character = 0;
  size_t length = 0;  // bytes consumed, the "&" and the ";" included
};

// `view` begins with "&". Knows "&amp;", "&gt;", "&lt;", "&quot;" and
// decimal references "&#N;"; anything else fails.
CharacterReference decodeCharacterReference(std::string_view view);

// Every whitespace run becomes one blank, dropped at the start of an
// element's first text; character references stay as written.
void layoutFlowingText(HtmlLayoutState& state, std::string_view text);

// Keeps line breaks, indents each line by 4 blanks, cuts lines at the area
// width and decodes character references.
void layoutPreformattedText(HtmlLayoutState& state, std::string_view text);

}  // namespace velloran
