#pragma once

#include <string>
#include <string_view>

#include "net/response.h"

namespace velloran {

// The value of the charset parameter of a content type, unquoted, as the
// server wrote it; empty when there is none.
std::string contentCharset(std::string_view contentType);

// Turns the body of a fetched text into UTF-8, in place, from the charset
// its content type declares (UTF-8 and US-ASCII need nothing). False, with
// errorKind set, when the charset is unknown, the bytes are not text in it
// or the converted text does not fit.
bool convertBodyToUtf8(Response& r);

}  // namespace velloran
