#pragma once

#include <string_view>

#include "net/response.h"

namespace velloran {

// Fetches into the Response; on failure the Response holds the error page.
bool fetchUrl(std::string_view url);
bool fetchByScheme(std::string_view url, Response& r);

}  // namespace velloran
