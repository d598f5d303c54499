#pragma once

#include <string_view>

namespace velloran {

// The text typed after ":" on the prompt line.
void runCommand(std::string_view command);
void appendListLine(const char* fileName, std::string_view key, std::string_view value);

}  // namespace velloran
