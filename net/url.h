#pragma once

#include <string>
#include <string_view>

namespace velloran {

bool hasKnownScheme(std::string_view url);
// The URL up to its "#", which never goes to a server.
std::string_view withoutFragment(std::string_view url);
bool resolveUrl(std::string_view base, std::string_view link, std::string& result);
bool urlPath(std::string_view url, std::string& path);
bool fileNameFromUrl(std::string_view url, std::string& name);

}  // namespace velloran
