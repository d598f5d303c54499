#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The value of a bookmark or tag record starts at this byte column.
inline constexpr size_t kListValueColumn = 40;

// Key, then (when there is a value) spaces up to byte column 40, or one
// space after a longer key, then the value: the record of bookmark.txt and
// tag.txt without its leading line break.
void appendListRecord(std::string_view key, std::string_view value, std::string& out);

// Appends "\n" and `text` to a file, creating it; false when it could not
// be written.
bool appendToFile(const char* fileName, std::string_view text);

}  // namespace velloran
