#pragma once

#include <cstdint>
#include <string_view>

namespace velloran {

// Terminal columns of one code point: 2 for East Asian wide and fullwidth
// characters and wide emoji, 0 for combining marks, joiners and variation
// selectors, 1 for everything else. A control character counts 1, since
// what reaches the screen for it is one replacement character; a value past
// U+10FFFF counts 0, since nothing is written for it.
int charWidthSlow(char32_t c);
// Below U+0300, where the combining marks begin, every code point takes one
// column: Latin text never reaches the tables.
inline int charWidth(char32_t c) { return c < 0x300 ? 1 : charWidthSlow(c); }

// Columns of a UTF-8 run, decoded leniently as the layouts decode it.
int64_t textWidth(std::string_view utf8);

}  // namespace velloran
