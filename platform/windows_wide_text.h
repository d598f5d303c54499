#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The program's text is UTF-8; the system's calls take UTF-16. Invalid
// UTF-8 becomes U+FFFD, as does a lone surrogate on the way back.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace velloran
