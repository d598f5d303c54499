#include "core/terminal_text.h"

#include "core/char_width.h"
#include "core/utf8.h"

namespace velloran {

void appendVisibleText(std::string_view bytes, std::string& out, size_t maxColumns) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  size_t columns = 0;
  while (p < end) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    const auto w = static_cast<size_t>(charWidth(c));
    // A wide character that would end past the limit is left out whole.
    if (columns + w > maxColumns) return;
    columns += w;
    appendVisibleCodePoint(c, out);
  }
}

}  // namespace velloran
