// What a page or a server hands to the files the browser writes and to the
// trust file's keys: a title or an address into a record, a host name into
// its canonical spelling, a download name. No crash, and nothing that could
// split a record or act on a terminal gets through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/utf8.h"
#include "net/download.h"
#include "net/url.h"
#include "ui/list_file.h"

using namespace velloran;

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Decoded as the layouts decode: no C0 or C1 control, DEL included.
bool holdsNoControl(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (isControl(c)) return false;
  }
  return true;
}

bool isBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

void checkRecords(std::string_view key, std::string_view value) {
  std::string text;
  appendRecordText(value, text);
  if (!holdsNoControl(text)) std::abort();
  std::string url;
  appendRecordUrl(key, url);
  if (!holdsNoControl(url)) std::abort();
  for (const RecordKey kind : {RecordKey::Url, RecordKey::Name}) {
    std::string record;
    appendListRecord(key, kind, value, record);
    if (!holdsNoControl(record)) std::abort();
  }
  const std::string link = cleanLinkAddress(key);
  if (link.find_first_of("\t\r\n") != std::string::npos) std::abort();
}

// A canonical host keeps to its alphabet, has no capital and no trailing
// dot, and is its own canonical spelling.
void checkHost(std::string_view host) {
  std::string canonical;
  if (!canonicalHost(host, canonical)) return;
  if (canonical.empty() || canonical.back() == '.') std::abort();
  const bool literal = canonical.front() == '[';
  for (char c : canonical) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                         (literal && (c == ':' || c == '[' || c == ']'));
    if (!allowed) std::abort();
  }
  std::string again;
  if (!canonicalHost(canonical, again) || again != canonical) std::abort();
}

void checkFileName(std::string_view name) {
  const std::string safe = safeFileName(name);
  const char* p = safe.data();
  const char* end = p + safe.size();
  while (p < end) {
    char32_t c = 0;
    p = utf8Decode(p, end, &c);
    if (isControl(c) || isBidiControl(c)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(' ');
  const std::string_view key = split == std::string_view::npos ? input : input.substr(0, split);
  const std::string_view value =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
  checkRecords(key, value);
  checkHost(input);
  checkFileName(input);
  if (urlScheme(input) != urlScheme(withLowerCaseScheme(input))) std::abort();
  return 0;
}
