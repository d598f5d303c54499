#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace velloran {

// The line break of the text files the user keeps and reads with other
// programs (bookmark.txt, tag.txt, out.txt): what the system's own text
// tools write.
#ifdef _WIN32
inline constexpr std::string_view kTextFileLineBreak = "\r\n";
#else
inline constexpr std::string_view kTextFileLineBreak = "\n";
#endif

// std::fopen on a path, with the name as the system spells it: a narrow
// name would pass through the code page on Windows. `mode` is fopen's.
std::FILE* openFileStream(const std::filesystem::path& path, const char* mode);

// Moves `from` to `to` in one step, replacing a file named `to`, so that
// whoever opens `to` finds the old file or the new one, never half of one.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velloran
