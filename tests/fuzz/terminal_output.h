#pragma once

// What the fuzz targets check in the bytes the program writes to the
// terminal: whatever a page or a key sequence holds, the terminal receives
// only the program's own control sequences, so nothing from outside can
// move the cursor, retitle the window, write the clipboard or make the
// terminal answer.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/char_width.h"
#include "core/utf8.h"

namespace velloran::fuzz {

// The program's own sequences: CSI with decimal parameters (a "?" first, a
// "-" in a row number) and a final byte of H J K m h l; OSC 0 (the title)
// ended by ESC backslash, whose text is checked like any other text; ESC 7
// and ESC 8 (save and restore the cursor).
inline bool ownSequenceAt(std::string_view out, size_t& i) {
  if (i + 1 >= out.size()) return false;
  if (out[i + 1] == '[') {
    size_t j = i + 2;
    if (j < out.size() && out[j] == '?') ++j;
    while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '-'))
      ++j;
    if (j >= out.size() || std::string_view("HJKmhl").find(out[j]) == std::string_view::npos)
      return false;
    i = j + 1;
    return true;
  }
  if (out.substr(i, 4) == "\x1b]0;") {
    i += 4;  // the title text follows; its end is the ESC backslash below
    return true;
  }
  if (out.substr(i, 2) == "\x1b\\" ||
      out.substr(i, 2) ==
          "\x1b"
          "7" ||
      out.substr(i, 2) ==
          "\x1b"
          "8") {
    i += 2;
    return true;
  }
  return false;
}

// True when the output holds no control but the program's own: no C0 byte
// other than CR, LF and the ESC of an own sequence (none at all with
// OwnSequences::None), no DEL, and no C1 control (U+0080..U+009F written
// as UTF-8).
enum class OwnSequences { Allowed, None };
inline bool onlyOwnControls(std::string_view out,
                            OwnSequences ownSequences = OwnSequences::Allowed) {
  size_t i = 0;
  while (i < out.size()) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      if (ownSequences == OwnSequences::None || !ownSequenceAt(out, i)) return false;
      continue;
    }
    if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
    ++i;
  }
  return true;
}

// True when no row of the output is wider than `width` terminal columns:
// the text between line breaks and cursor moves, escape sequences left out.
// A row wider than the screen would wrap and push the frame up.
inline bool rowsFit(std::string_view out, int64_t width) {
  int64_t column = 0;
  const char* p = out.data();
  const char* end = p + out.size();
  while (p < end) {
    if (*p == 0x1B) {
      size_t i = static_cast<size_t>(p - out.data());
      if (!ownSequenceAt(out, i)) return false;
      if (out[i - 1] == 'H') column = 0;
      p = out.data() + i;
      continue;
    }
    if (*p == '\r' || *p == '\n') {
      column = 0;
      ++p;
      continue;
    }
    char32_t c;
    p = utf8Decode(p, end, &c);
    column += charWidth(c);
    if (column > width) return false;
  }
  return true;
}

// Standard output into memory, so a target can read back what it wrote.
class CapturedOutput {
 public:
  CapturedOutput() {
    descriptor_ = memfd_create("velloran-fuzz-output", 0);
    if (descriptor_ < 0 || dup2(descriptor_, STDOUT_FILENO) < 0) std::abort();
  }
  // Everything written since the last take.
  std::string take() {
    std::fflush(stdout);
    const off_t size = lseek(descriptor_, 0, SEEK_CUR);
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && pread(descriptor_, text.data(), text.size(), 0) != size) std::abort();
    if (ftruncate(descriptor_, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) < 0) std::abort();
    return text;
  }

 private:
  int descriptor_ = -1;
};

}  // namespace velloran::fuzz
