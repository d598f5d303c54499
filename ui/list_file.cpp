#include "ui/list_file.h"

#include <cstdio>

#include "core/terminal_text.h"
#include "core/utf8.h"

namespace velloran {

void appendRecordText(std::string_view bytes, std::string& out) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || isTerminalControl(c))
      out += kReplacementCharacter;
    else
      utf8Append(c, out);
  }
}

void appendRecordUrl(std::string_view bytes, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* start = p;
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (!isTerminalControl(c)) {
      out.append(start, p);
      continue;
    }
    for (const char* b = start; b < p; ++b) {
      const auto byte = static_cast<unsigned char>(*b);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

void appendListRecord(std::string_view key, RecordKey kind, std::string_view value,
                      std::string& out) {
  const size_t start = out.size();
  if (kind == RecordKey::Url)
    appendRecordUrl(key, out);
  else
    appendRecordText(key, out);
  if (value.empty()) return;
  const size_t keyLength = out.size() - start;
  out.append(keyLength < kListValueColumn ? kListValueColumn - keyLength : 1, ' ');
  appendRecordText(value, out);
}

bool appendToFile(const char* fileName, std::string_view text) {
  std::FILE* file = std::fopen(fileName, "a+");
  if (file == nullptr) return false;
  std::string record;
  if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') record += '\n';
  record.append(text);
  if (record.empty() || record.back() != '\n') record += '\n';
  std::fseek(file, 0, SEEK_END);  // a write after a read needs a seek between them
  const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace velloran
