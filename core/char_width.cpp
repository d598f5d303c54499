#include "core/char_width.h"

#include <utf8proc.h>

#include "core/utf8.h"

namespace velloran {

int charWidthSlow(char32_t c) {
  if (c < 0x300) return 1;  // controls included
  if (c > 0x10FFFF) return 0;
  // Surrogates have no width of their own in the tables; the lenient decoder
  // can still produce them, and whatever the terminal shows for one fills a
  // cell.
  if (c >= 0xD800 && c <= 0xDFFF) return 1;
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
}

int64_t textWidth(std::string_view utf8) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  int64_t width = 0;
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
      width += 1;  // printable or control, one column either way
      ++p;
      continue;
    }
    char32_t c;
    p = utf8Decode(p, end, &c);
    width += charWidth(c);
  }
  return width;
}

}  // namespace velloran
