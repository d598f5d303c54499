#pragma once

#include <string>
#include <string_view>

namespace velloran {

// The value of a bookmark or tag record starts at this byte column.
inline constexpr size_t kListValueColumn = 40;

// Titles and addresses come from pages and servers. A line break in one
// would write a second, made-up record; an escape sequence would act on
// the terminal of whoever reads the file. So a record never holds a C0 or
// C1 control or DEL:

// in text, each becomes U+FFFD (the bytes are decoded leniently, as the
// layouts do, and written as UTF-8);
void appendRecordText(std::string_view bytes, std::string& out);
// in an address, each control byte is percent-escaped, so the address
// still leads where it did; the other bytes are kept as they are.
void appendRecordUrl(std::string_view bytes, std::string& out);

// What a record's key is: bookmark.txt keys on a URL, tag.txt on a name.
enum class RecordKey { Url, Name };

// Key, then (when there is a value) spaces up to byte column 40, or one
// space after a longer key, then the value: a record of bookmark.txt and
// tag.txt, without its line break. Both parts pass the filters above.
void appendListRecord(std::string_view key, RecordKey kind, std::string_view value,
                      std::string& out);

// Appends `text` and a line break (none when the text ends with one) to a
// file, creating it, in one write. A file whose last line has no line
// break yet gets one first, so an older file keeps its records apart.
// Every line break goes to the disk as kTextFileLineBreak, so that the
// system's own text tools read the file. False when the file cannot be
// opened or written.
bool appendToFile(const char* fileName, std::string_view text);

}  // namespace velloran
