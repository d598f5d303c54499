/*
 * Holds the single page buffer behind `response`: network callbacks and local file loads append
 * bytes to its `data` pool and keep `body` as a view over one unbroken run of them. clearResponse
 * must come before a new page is stored, since every view points into pools it empties. Content
 * types are matched against contentTypeTable by prefix, and local files by the extension at the
 * end of their path.
 */
#include "net/response.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

#include "core/file_path.h"
#include "platform/file_stream.h"

namespace velloran {

void Response::appendChunk(std::string_view bytes) {
  // The extra byte keeps room for the terminating NUL written below: with capacity 1,000,000 and
  // 999,990 bytes held, a 9-byte chunk fits but a 10-byte chunk throws.
  if (data.length + bytes.size() + 1 > data.capacity) throw OutOfMemoryException();
  // An empty view may carry a null data pointer, which memcpy must not receive.
  if (!bytes.empty()) std::memcpy(data.buffer + data.length, bytes.data(), bytes.size());
  data.length += bytes.size();
  data.buffer[data.length] = '\0';
}

void Response::appendBody(std::string_view bytes) {
  // Taken before appending, so it is where the new bytes land; body stays one view only because
  // nothing else is stored between chunks.
  const char* start = data.buffer + data.length;
  appendChunk(bytes);
  if (body.empty())
    body = std::string_view(start, bytes.size());
  else
    body = std::string_view(body.data(), body.size() + bytes.size());
}

void clearResponse() {
  response.status = 0;
  response.contentLength = 0;
  response.transferCode = 0;
  response.errorKind = 0;
  response.url = {};
  response.body = {};
  response.contentType = {};
  response.location = {};
  response.meta = {};
  response.localFile = false;
  response.keyNotSaved = false;
  response.data.clear();
  response.strings.clear();
}

size_t bodyWriteCallback(char* bytes, size_t size, size_t count, void* userData) {
  auto& r = *static_cast<Response*>(userData);
  const size_t n = size * count;
  // Same test as appendChunk, checked first so the callback returns 0 instead of throwing through
  // libcurl; any count other than n makes libcurl abort the transfer.
  if (r.data.length + n + 1 > r.data.capacity) {
    r.errorKind = static_cast<int32_t>(FetchError::OutOfMemory);
    return 0;
  }
  r.appendBody(std::string_view(bytes, n));
  return n;
}

bool parseDecimal(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    i = 1;
  }
  // The negative side allows one more, so "-2147483648" parses but "2147483648" fails.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t number = 0;
  size_t digits = 0;
  // Stops at the first non-digit and ignores the rest: "42abc" gives 42, while "abc" or "-" gives
  // false and leaves value untouched.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    number = number * 10 + (text[i] - '0');
    if (number > limit) return false;
  }
  if (digits == 0) return false;
  // Negation happens in 64 bits, so -2147483648 converts to int32_t without overflowing.
  value = static_cast<int32_t>(negative ? -number : number);
  return true;
}

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

bool isSupportedContentType(std::string_view contentType, std::string_view url) {
  for (const auto& row : contentTypeTable)
    if (startsWith(contentType, row.contentType)) return true;
  // Any other text (source code, CSS, reStructuredText) reads as plain text.
  if (startsWith(contentType, "text/")) return true;
  // A server that labels everything as binary still gets its .md or .gmi pages shown, judged by
  // the URL's ending.
  if (contentType == "application/octet-stream") {
    for (const auto& row : contentTypeTable)
      if (endsWith(url, row.extension)) return true;
  }
  return false;
}

std::string_view mediaTypeOf(std::string_view contentType) {
  // "text/html ; charset=utf-8" becomes "text/html"; a value without ';' is kept whole, minus
  // trailing blanks.
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  return type;
}

std::string readWholeFile(std::string_view path) {
  const std::filesystem::path fsPath = pathFromUtf8(path);
  std::error_code ec;
  if (!std::filesystem::exists(fsPath, ec)) return {};
  // A FIFO or device named like a document would block the browser forever.
  if (!std::filesystem::is_regular_file(fsPath, ec)) return {};
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) return {};
  // A directory opens on POSIX and only fails when read.
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

bool loadLocalFile(std::string_view path) {
  const ContentTypeRow* row = nullptr;
  // The first row whose extension ends the path decides the content type; a path without one of
  // the table's extensions is not loaded.
  for (const auto& candidate : contentTypeTable) {
    if (endsWith(path, candidate.extension)) {
      row = &candidate;
      break;
    }
  }
  if (row == nullptr) return false;
  const std::filesystem::path fsPath = pathFromUtf8(path);
  std::error_code ec;
  // A FIFO or device named like a document would block the browser forever.
  if (!std::filesystem::is_regular_file(fsPath, ec)) return false;
  const uintmax_t size = std::filesystem::file_size(fsPath, ec);
  // An empty file or a failed size query loads nothing, and the old page stays.
  if (ec || size == 0) return false;
  // Refused from its size, before a byte of it is read.
  if (row->contentType.size() + 1 + size + 1 > response.data.capacity) throw OutOfMemoryException();
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openFileStream(fsPath, "rb"), std::fclose);
  if (!file) return false;

  // Cleared only after every refusal above, so a file that cannot be loaded leaves the current
  // page intact.
  clearResponse();
  relayoutPending = true;
  response.url = response.strings.store(path);
  response.contentType = response.data.store(row->contentType);
  // Straight into the page area: no copy of the file on the way.
  char* start = response.data.buffer + response.data.length;
  const size_t read = std::fread(start, 1, static_cast<size_t>(size), file.get());
  // A file that shrank while it was read shows what was there.
  response.data.length += read;
  response.data.buffer[response.data.length] = '\0';
  response.body = std::string_view(start, read);
  response.localFile = true;
  // A file that read as nothing still replaced the page, but reports false.
  return read > 0;
}

}  // namespace velloran
