// Charset conversion on Windows, which has no iconv: the charset name is
// mapped to a code page and the system's converters do the work.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <climits>
#include <string>

#include "platform/charset.h"
#include "platform/charset_code_pages.h"

namespace velloran {

namespace {

// These code pages take no flags: MB_ERR_INVALID_CHARS makes the call
// fail outright.
bool takesNoFlags(uint32_t codePage) {
  return codePage == 65000 || codePage == 42 || (codePage >= 50220 && codePage <= 50229) ||
         (codePage >= 57002 && codePage <= 57011);
}

// UTF-16 is no code page MultiByteToWideChar takes: the units are put
// together by hand. False for a text that ends inside a unit.
bool utf16Units(std::string_view bytes, uint32_t codePage, std::wstring& units) {
  if (bytes.size() % 2 != 0) return false;
  bool bigEndian = codePage == kUtf16BeCodePage;
  if (codePage == kUtf16MarkedCodePage) {
    const std::string_view start = bytes.substr(0, 2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF") {
      bigEndian = start == "\xFE\xFF";
      bytes.remove_prefix(2);
    }
  }
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  return true;
}

bool isUtf16(uint32_t codePage) {
  return codePage == kUtf16LeCodePage || codePage == kUtf16BeCodePage ||
         codePage == kUtf16MarkedCodePage;
}

constexpr uint32_t kUsAsciiCodePage = 20127;

bool wideUnits(std::string_view bytes, uint32_t codePage, std::wstring& units) {
  if (isUtf16(codePage)) return utf16Units(bytes, codePage, units);
  // The system's ASCII drops the eighth bit without a word.
  if (codePage == kUsAsciiCodePage)
    for (char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
  const DWORD flags = takesNoFlags(codePage) ? 0 : MB_ERR_INVALID_CHARS;
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  units.resize(static_cast<size_t>(length));
  return MultiByteToWideChar(codePage, flags, bytes.data(), size, units.data(), length) == length;
}

}  // namespace

CharsetConversion convertToUtf8(std::string_view charset, std::string_view bytes,
                                std::string& out) {
  out.clear();
  const uint32_t codePage = charsetCodePage(charset);
  // A name the table knows may still be a code page this system lacks.
  if (codePage == 0 || (!isUtf16(codePage) && !IsValidCodePage(codePage)))
    return CharsetConversion::Unsupported;
  if (bytes.empty()) return CharsetConversion::Converted;
  // Text longer than an int can count is no page a server sends.
  if (bytes.size() > static_cast<size_t>(INT_MAX / 2)) return CharsetConversion::Invalid;

  std::wstring units;
  if (!wideUnits(bytes, codePage, units)) return CharsetConversion::Invalid;
  if (units.empty()) return CharsetConversion::Converted;
  // WC_ERR_INVALID_CHARS: a surrogate without its other half is no text.
  const int size = static_cast<int>(units.size());
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), size, nullptr,
                                         0, nullptr, nullptr);
  if (length <= 0) return CharsetConversion::Invalid;
  out.resize(static_cast<size_t>(length));
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), size, out.data(), length,
                          nullptr, nullptr) != length) {
    out.clear();
    return CharsetConversion::Invalid;
  }
  return CharsetConversion::Converted;
}

}  // namespace velloran
