#pragma once

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace velloran {

// Pages and servers choose the bytes of a document, a link's URL and a
// title. Written as they are, an escape or a C1 byte among them would be
// taken by the terminal as a command (moving the cursor, retitling the
// window, answering with input), so every such text is written through
// these, with each control shown as U+FFFD.

// C0 controls, DEL and the C1 controls U+0080..U+009F.
constexpr bool isTerminalControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

inline void appendVisibleCodePoint(char32_t c, std::string& out) {
  if (isTerminalControl(c))
    out += kReplacementCharacter;
  else
    utf8Append(c, out);
}

// Decodes the bytes leniently (a stray byte stands for itself, as in the
// layouts) and writes each code point with appendVisibleCodePoint, as many
// as fit in `maxColumns` terminal columns.
void appendVisibleText(std::string_view bytes, std::string& out,
                       size_t maxColumns = std::string_view::npos);

// One byte typed on the prompt line, echoed as it is unless it is a C0
// control or DEL; bytes of 0x80 and above are parts of the user's UTF-8.
void appendVisibleTypedByte(char byte, std::string& out);

}  // namespace velloran
