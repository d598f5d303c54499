#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The file a link on a local page points to: the link without its "#..." or
// "?..." part, percent-decoded, taken relative to the page's directory.
// False when the link names no file: nothing is left of it, or it begins
// with a scheme (mailto:, file:, ...) that no local path begins with, or
// it holds a NUL byte.
bool localLinkPath(std::string_view pagePath, std::string_view link, std::string& path);

}  // namespace velloran
