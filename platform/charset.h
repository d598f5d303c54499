#pragma once

#include <string>
#include <string_view>

namespace velloran {

// Text from a server in the charset it declared, turned into UTF-8 by the
// system's own converter (iconv on POSIX systems).

enum class CharsetConversion {
  Converted,    // `out` holds the text as UTF-8
  Unsupported,  // the system knows no such charset
  Invalid,      // the bytes are not text in that charset, or end inside a character
};

CharsetConversion convertToUtf8(std::string_view charset, std::string_view bytes, std::string& out);

}  // namespace velloran
