#pragma once

#include <string_view>

#include "net/response.h"

namespace velloran {

// The content type a Gopher path stands for ("/T/selector"); empty when the
// item type is not one the browser shows.
std::string_view gopherContentType(std::string_view path, std::string_view url);

bool fetchGopher(std::string_view url, Response& r);

}  // namespace velloran
