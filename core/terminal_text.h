#pragma once

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace velloran {

// Pages and servers choose the bytes of a document, a link's URL and a
// title. Written as they are, an escape or a C1 byte among them would be
// taken by the terminal as a command (moving the cursor, retitling the
// window, answering with input), so everything bound for the terminal (the
// frame, the status and error rows, the prompt echo, the title, the dump)
// is written through these, with each control shown as U+FFFD. Line breaks
// and tabs are the caller's to lay out before it calls them.

// C0 controls, DEL and the C1 controls U+0080..U+009F.
constexpr bool isTerminalControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// A surrogate has no UTF-8 form of its own, so it is shown as U+FFFD too.
constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point as the terminal may be given it: U+FFFD for a control or
// a surrogate.
constexpr char32_t visibleCodePoint(char32_t c) {
  return isTerminalControl(c) || isSurrogate(c) ? char32_t{0xFFFD} : c;
}

// A code point above U+10FFFF writes nothing.
inline void appendVisibleCodePoint(char32_t c, std::string& out) {
  utf8Append(visibleCodePoint(c), out);
}

// Decodes the bytes leniently (a stray byte stands for itself, as in the
// layouts) and writes each code point with appendVisibleCodePoint, as many
// as fit in `maxColumns` terminal columns.
void appendVisibleText(std::string_view bytes, std::string& out,
                       size_t maxColumns = std::string_view::npos);

}  // namespace velloran
