#include "ui/list_file.h"

#include <cstdio>

namespace velloran {

void appendListRecord(std::string_view key, std::string_view value, std::string& out) {
  out.append(key);
  if (value.empty()) return;
  out.append(key.size() < kListValueColumn ? kListValueColumn - key.size() : 1, ' ');
  out.append(value);
}

void appendToFile(const char* fileName, std::string_view text) {
  std::FILE* file = std::fopen(fileName, "a");
  if (file == nullptr) return;
  std::fputs("\n", file);
  std::fflush(file);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace velloran
