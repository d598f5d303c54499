#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/arena.h"

namespace velloran {

enum class FetchError : int32_t {
  None = 0,
  OutOfMemory = 1,
  UnsupportedContentType = 2,
  UnsupportedContentLength = 3,
  TransferFailed = 4,
  HttpStatus = 5,
  GeminiStatus = 6,
  // The Gemini server's key differs from the one first trusted.
  CertificateChanged = 7,
  // A Gopher URL whose path names no item type the browser shows.
  UnsupportedGopherItem = 8,
  // A Gopher "URL:" link to a scheme the browser does not fetch.
  UnsupportedLinkScheme = 9,
  // known_hosts.txt exists but cannot be read, so no key can be checked.
  TrustFileUnreadable = 10,
};

// The result of the last fetch or file load; every view points into its two
// fixed areas.
struct Response {
  static constexpr uint64_t kDataCapacity = 1'000'000;
  static constexpr uint64_t kStringCapacity = 4'096;

  int32_t status = 0;
  int64_t contentLength = 0;
  int32_t transferCode = 0;
  int32_t errorKind = 0;  // a FetchError value
  StringPool data{kDataCapacity};
  StringPool strings{kStringCapacity};
  std::string_view url;
  std::string_view body;
  std::string_view contentType;
  std::string_view location;
  // Set only by loadLocalFile: the page was read from the disk, so its
  // links are paths. Never guessed from the URL, which a server chooses.
  bool localFile = false;
  // A Gemini server was trusted on first use but its key could not be
  // written to known_hosts.txt; it will be asked about again next time.
  bool keyNotSaved = false;

  // Bytes into `data` without counting a terminator, so the next chunk
  // continues the same run. Throws OutOfMemoryException when they do not fit.
  void appendChunk(std::string_view bytes);
  // As appendChunk, and extends `body` over the bytes.
  void appendBody(std::string_view bytes);
};

struct ContentTypeRow {
  std::string_view contentType;
  std::string_view extension;
};

inline constexpr ContentTypeRow contentTypeTable[] = {
    {"text/html", ".html"},  {"text/plain", ".txt"},     {"text/markdown", ".md"},
    {"text/gemini", ".gmi"}, {"text/gopher", ".gopher"},
};

// The one response of the program (defined with the other arena buffers).
extern Response response;
// The Response changed and the document must be laid out again.
extern bool relayoutPending;

void clearResponse();
size_t bodyWriteCallback(char* bytes, size_t size, size_t count, void* userData);
bool parseDecimal(std::string_view text, int32_t& value);
bool isSupportedContentType(std::string_view contentType, std::string_view url);
bool loadLocalFile(std::string_view path);
std::string readWholeFile(std::string_view path);

}  // namespace velloran
