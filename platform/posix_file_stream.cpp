/*
 * Opens and renames files by the path's native byte string, passed straight to the C library
 * calls.
 */
#include <stdio.h>

#include "platform/file_stream.h"

namespace velloran {

std::FILE* openFileStream(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // rename(2) replaces the target atomically.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace velloran
