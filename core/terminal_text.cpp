#include "core/terminal_text.h"

#include "core/utf8.h"

namespace velloran {

void appendVisibleText(std::string_view bytes, std::string& out, size_t maxCodePoints) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  for (size_t written = 0; p < end && written < maxCodePoints; ++written) {
    char32_t c;
    p = utf8Decode(p, end, &c);
    appendVisibleCodePoint(c, out);
  }
}

}  // namespace velloran
