// Only the Windows build compiles this file; the guard keeps it out of a
// build that still takes every file of the folder.
#ifdef _WIN32

#include "platform/file_stream.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <stdio.h>
#include <windows.h>

#include <string>

namespace velloran {

std::FILE* openFileStream(const std::filesystem::path& path, const char* mode) {
  // The mode is ASCII: each byte is its own UTF-16 unit.
  std::wstring wideMode;
  for (const char* c = mode; *c != '\0'; ++c) wideMode += static_cast<wchar_t>(*c);
  return _wfopen(path.c_str(), wideMode.c_str());
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // _wrename refuses an existing target; MoveFileExW replaces it.
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace velloran

#endif  // _WIN32
