#include "ui/local_link.h"

#include <filesystem>
#include <utility>

#include "core/file_path.h"

namespace velloran {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A URI scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool beginsWithScheme(std::string_view link) {
  if (link.empty() || !isAsciiLetter(link[0])) return false;
  for (size_t i = 1; i < link.size(); ++i) {
    const char c = link[i];
    if (c == ':') return true;
    if (!isAsciiLetter(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%00" stays as written: a NUL inside a path would end it early at the
// system call, so the name checked would not be the file opened.
std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0 && (high | low) != 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

bool localLinkPath(std::string_view pagePath, std::string_view link, std::string& path) {
  if (beginsWithScheme(link)) return false;
  const std::string_view file = link.substr(0, link.find_first_of("#?"));
  if (file.empty()) return false;
  const std::filesystem::path target = pathFromUtf8(percentDecode(file));
  const std::filesystem::path directory = pathFromUtf8(pagePath).parent_path();
  std::string joined = utf8FromPath((directory / target).lexically_normal());
  // A NUL written into the link as it is would cut the name at the system
  // call too: "secret\0.txt" passes the extension test and opens "secret".
  if (joined.find('\0') != std::string::npos) return false;
  path = std::move(joined);
  return true;
}

}  // namespace velloran
