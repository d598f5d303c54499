#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velloran {

// Creates a new, empty file "tmp" + six random characters inside
// `directory`, open for writing in binary mode. The name is chosen and the
// file created in one step that fails rather than follow a link or open a
// file that is already there, so nothing planted in the directory can
// redirect the write. Null on failure; `path` then stays empty.
std::FILE* createTemporaryFile(std::string_view directory, std::string& path);

}  // namespace velloran
