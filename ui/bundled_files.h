#pragma once

#include <string>
#include <string_view>

namespace velloran {

// velloran's own pages (the guide README.md, the start page
// docs/start.gmi), by their path in the source tree. Looked for, in this
// order: installed beside the program as ../share/velloran/<file name>; in the
// source tree that holds the build directory of the program
// (<source>/build/velloran finds <source>/<path>); in the source tree the
// program was built from. Empty when none holds the file.
std::string bundledFilePath(std::string_view relative);

// F1: the guide. The start page, for a start without an argument.
void openGuide();
void openStartPage();

}  // namespace velloran
