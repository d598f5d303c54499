#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velloran {

// The program keeps every file name as UTF-8 text. A path built from a
// narrow string would go through the system's code page on Windows and turn
// any non-ASCII name into another one, so paths are made and read back
// through these two, which treat the text as UTF-8 on every system.

// On POSIX the bytes are the name, whatever they are. On Windows the name
// becomes UTF-16; bytes that are not UTF-8 are taken as the code points of
// their own values, the way the pages show them.
std::filesystem::path pathFromUtf8(std::string_view text);

// The path as UTF-8 with "/" between its parts, so that a name shows and
// compares the same on every system. A Windows name holding a lone
// surrogate gets U+FFFD in its place.
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace velloran
