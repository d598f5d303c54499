#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velloran {

// The text of the error page for what the failing client left in the
// Response; empty when no reason was recorded.
std::string describeFetchError();

std::string_view httpStatusText(int32_t status);
std::string_view geminiStatusText(int32_t status);

}  // namespace velloran
