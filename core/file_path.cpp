#include "core/file_path.h"

#include <system_error>

#include "core/utf8.h"

namespace velloran {
namespace {

std::u8string_view asUtf8(std::string_view text) {
  return {reinterpret_cast<const char8_t*>(text.data()), text.size()};
}

// Re-encodes leniently decoded text, so that every byte is part of a
// well-formed sequence.
std::string wellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    utf8Append(c, out);
  }
  return out;
}

// POSIX names are bytes and stay as they are; Windows names are UTF-16
// units, and a lone surrogate among them becomes U+FFFD where the standard
// library's conversion would give up. A template, so that each system
// compiles only its own half.
template <typename Unit>
std::string utf8FromNative(const std::basic_string<Unit>& units) {
  if constexpr (sizeof(Unit) == 1) {
    return std::string(units.begin(), units.end());
  } else {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
      char32_t c = static_cast<char16_t>(units[i]);
      const char32_t next = i + 1 < units.size() ? static_cast<char16_t>(units[i + 1]) : 0;
      if (c >= 0xD800 && c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;
      }
      utf8Append(c, out);
    }
    return out;
  }
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view text) {
  try {
    return std::filesystem::path(asUtf8(text));
  } catch (const std::system_error&) {
    // Only a system whose names are UTF-16 refuses bytes that are not
    // UTF-8; such a name cannot be on its disks as written anyway.
    const std::string repaired = wellFormedUtf8(text);
    return std::filesystem::path(asUtf8(repaired));
  }
}

std::string utf8FromPath(const std::filesystem::path& path) {
  // In the system's own units, so that nothing is converted on the way.
  return utf8FromNative(path.generic_string<std::filesystem::path::value_type>());
}

}  // namespace velloran
