#include "ui/list_file.h"

#include <cstdio>

#include "core/file_path.h"
#include "core/terminal_text.h"
#include "core/utf8.h"
#include "platform/file_stream.h"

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

namespace {

// Each line break of the text as the system's text files end their lines.
// A CR LF already there stays as it is rather than gain a second CR.
void appendTextLines(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      out.append(kTextFileLineBreak);
    else
      out += text[i];
  }
}

}  // namespace

bool appendToFile(const char* fileName, std::string_view text) {
  // Binary, with the line breaks written out: text mode would also turn the
  // last byte read below into something else than the one on the disk.
  std::FILE* file = openFileStream(pathFromUtf8(fileName), "a+b");
  if (file == nullptr) return false;
  std::string record;
  if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n')
    record.append(kTextFileLineBreak);
  appendTextLines(text, record);
  if (record.empty() || record.back() != '\n') record.append(kTextFileLineBreak);
  std::fseek(file, 0, SEEK_END);  // a write after a read needs a seek between them
  const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace velloran
