#pragma once

#include <cstddef>
#include <string_view>

#include "net/response.h"

namespace velloran {

// The largest page: libcurl's size limit and the Content-Length test.
inline constexpr long kPageSizeLimit = 1'000'000;

bool fetchHttp(std::string_view url, Response& r);
size_t httpHeaderCallback(char* bytes, size_t size, size_t count, void* userData);

// Fails a fetch that could not start because no libcurl handle was made.
bool failWithoutHandle(std::string_view url, Response& r);

}  // namespace velloran
