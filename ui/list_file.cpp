#include "ui/list_file.h"

#include <cstdio>

namespace velloran {

void appendListRecord(std::string_view key, std::string_view value, std::string& out) {
  out.append(key);
  if (value.empty()) return;
  out.append(key.size() < kListValueColumn ? kListValueColumn - key.size() : 1, ' ');
  out.append(value);
}

bool appendToFile(const char* fileName, std::string_view text) {
  std::FILE* file = std::fopen(fileName, "a");
  if (file == nullptr) return false;
  bool written = std::fputs("\n", file) >= 0 && std::fflush(file) == 0;
  written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && written;
  return std::fclose(file) == 0 && written;
}

}  // namespace velloran
