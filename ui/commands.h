#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The text typed after ":" on the prompt line.
void runCommand(std::string_view command);
// One record into bookmark.txt (keyed on a URL) or tag.txt (on a name);
// false when the file could not be written.
bool appendListLine(const char* fileName, std::string_view key, std::string_view value);

// The text a `print` subcommand copies into out.txt (empty: nothing).
std::string printText(std::string_view subcommand);
// Whether `print` knows the subcommand.
bool isPrintSubcommand(std::string_view subcommand);
// The code points around the viewport, one line above and below included.
std::string screenText();

}  // namespace velloran
