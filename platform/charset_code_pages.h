#pragma once

#include <cstdint>
#include <string_view>

namespace velloran {

// Windows has no iconv: a charset name from a server is mapped to the code
// page the system converts with. Kept free of Windows headers so the table
// can be tested anywhere.

// UTF-16 is no code page the system's converter takes; these three are
// decoded by hand. The last is not a Windows number: UTF-16 whose byte
// order mark, if any, gives the order; without one it is little-endian,
// as both Windows and glibc's iconv read it.
inline constexpr uint32_t kUtf16LeCodePage = 1200;
inline constexpr uint32_t kUtf16BeCodePage = 1201;
inline constexpr uint32_t kUtf16MarkedCodePage = 0x10000 + 1200;

// The code page of a charset name (case, "-", "_", " ", "." and ":" do not
// count, so "ISO_8859-1" and "iso8859-1" are the same name), or 0 for a
// name the table does not know.
uint32_t charsetCodePage(std::string_view charset);

}  // namespace velloran
