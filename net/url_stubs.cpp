// Placeholders until URL handling lands.
#include "net/url.h"

namespace velloran {

bool hasKnownScheme(std::string_view) { return false; }
bool resolveUrl(std::string_view, std::string_view, std::string&) { return false; }
bool urlPath(std::string_view, std::string&) { return true; }
bool fileNameFromUrl(std::string_view, std::string&) { return true; }

}  // namespace velloran
