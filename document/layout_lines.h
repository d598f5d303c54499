#pragma once

#include <string_view>

#include "document/line_writer.h"

namespace velloran {

// Cuts the next line off `rest` into `line`; false once `rest` is used up.
// A line ends at CR LF, a lone CR or a lone LF, and the break is not part of
// it. A break at the very end starts no further line, so "a\n" is one line
// and "\n" is one empty line; "\n\r" is two empty lines.
inline bool nextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const char* p = rest.data();
  const size_t n = rest.size();
  size_t i = 0;
  while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
  line = std::string_view(p, i);
  if (i < n) i += (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
  rest.remove_prefix(i);
  return true;
}

// Writes a run without wrapping: a tab becomes a space, other control
// characters are dropped. Lines handed to it hold no CR or LF.
inline void writeUnwrapped(LineWriter& writer, std::string_view run) {
  writer.appendPreformatted(run, false);
}

// Number of `c` bytes at the start of `s`.
inline size_t countLeading(std::string_view s, char c) {
  size_t n = 0;
  while (n < s.size() && s[n] == c) ++n;
  return n;
}

}  // namespace velloran
