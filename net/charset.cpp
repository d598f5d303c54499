/*
 * Finds the charset that a content type declares and rewrites a fetched body into UTF-8 in place.
 * contentCharset walks the parameters after each ";" and returns the first one named charset,
 * whatever its case. convertBodyToUtf8 passes on UTF-8, US-ASCII and an absent charset, converts
 * the rest through the platform converter, and writes the result where the body starts in the
 * response's data buffer. Doing that relies on the body being the last thing stored in that
 * buffer.
 */
#include "net/charset.h"

#include "platform/charset.h"

namespace velloran {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Example: "text/html; Charset=\"ISO-8859-1\"" gives the parameter "Charset=\"ISO-8859-1\"". Its
// name matches "charset" ignoring case, so the result is ISO-8859-1. A parameter with no "=" is
// skipped.
std::string contentCharset(std::string_view contentType) {
  size_t semicolon = contentType.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = contentType.substr(semicolon + 1);
    const size_t next = rest.find(';');
    const std::string_view parameter = trimmed(rest.substr(0, next));
    const size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        sameIgnoringCase(trimmed(parameter.substr(0, equals)), "charset")) {
      std::string_view value = trimmed(parameter.substr(equals + 1));
      // Only a matching pair of quotes is removed; a lone quote character stays as written.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return std::string(value);
    }
    // `next` counts from the start of `rest`, so it is moved back to an offset in the whole
    // content type.
    semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
  }
  return {};
}

bool convertBodyToUtf8(Response& r) {
  const std::string charset = contentCharset(r.contentType);
  if (charset.empty() || sameIgnoringCase(charset, "utf-8") ||
      sameIgnoringCase(charset, "us-ascii"))
    return true;
  std::string converted;
  switch (convertToUtf8(charset, r.body, converted)) {
    case CharsetConversion::Converted:
      break;
    case CharsetConversion::Unsupported:
      r.errorKind = static_cast<int32_t>(FetchError::UnsupportedCharset);
      return false;
    case CharsetConversion::Invalid:
      r.errorKind = static_cast<int32_t>(FetchError::InvalidCharsetText);
      return false;
  }
  // An empty body has no place in the buffer to take its offset from.
  if (r.body.empty()) return true;
  // The body is the last thing in `data`: the text replaces it there.
  const uint64_t start = static_cast<uint64_t>(r.body.data() - r.data.buffer);
  // The converted text must fit from the body's start, with one byte more, inside the buffer's
  // capacity.
  if (start + converted.size() + 1 > r.data.capacity) {
    r.errorKind = static_cast<int32_t>(FetchError::OutOfMemory);
    return false;
  }
  // Cutting the length back to the body's start drops the old bytes, so the converted text is
  // appended at that offset.
  r.data.length = start;
  r.body = {};
  r.appendBody(converted);
  return true;
}

}  // namespace velloran
