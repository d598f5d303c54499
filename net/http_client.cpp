/*
 * Fetches http and https pages with libcurl into a Response, checking the headers as they arrive.
 * httpHeaderCallback copies each header line into the response's data buffer. It records the
 * status, content type, length and location as views into that copy, and it aborts the transfer by
 * returning 0 when a value is refused. Once the transfer ends, fetchHttp checks the whole response
 * again: status 200, a content type, and a body that matches any declared length. Failures are
 * reported through errorKind and transferCode.
 */
#include "net/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <string>

#include "net/curl_protocols.h"
#include "net/transfer_control.h"

namespace velloran {

namespace {

constexpr std::string_view kContentTypeHeader = "Content-Type: ";
constexpr std::string_view kContentLengthHeader = "Content-Length: ";
constexpr std::string_view kLocationHeader = "Location: ";

// Only records the kind; each caller returns 0 to libcurl itself when it must stop.
void fail(Response& r, FetchError kind) { r.errorKind = static_cast<int32_t>(kind); }

bool endsWithCrLf(std::string_view line) {
  return line.size() >= 2 && line.substr(line.size() - 2) == "\r\n";
}

// A header name matched without regard to letter case, colon and space
// included; the line must be complete.
bool isHeader(std::string_view line, std::string_view name) {
  // Case is ignored, so "content-type: text/html\r\n" matches; a line without its CR LF never
  // matches.
  if (line.size() < name.size() || !endsWithCrLf(line)) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  }
  return true;
}

// The header value, between the name and the CR LF.
std::string_view valueOf(std::string_view line, std::string_view name) {
  // "Content-Length: 42\r\n" gives "42".
  if (line.size() < name.size() + 2) return {};
  return line.substr(name.size(), line.size() - name.size() - 2);
}

// The status line: "HTTP", a version, a space, the status, a space. The
// second space is required; the reason phrase may be empty.
size_t statusLine(std::string_view line, Response& r) {
  // For "HTTP/1.1 200 OK\r\n" the spaces sit at 8 and 12, and "200" is parsed. Without a second
  // space, the status is not parsed here, and the zero check below fails the line unless a status
  // was already set.
  const size_t first = line.find(' ');
  const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second != std::string_view::npos &&
      !parseDecimal(line.substr(first + 1, second - first - 1), r.status)) {
    r.status = 0;
    fail(r, FetchError::TransferFailed);
    return 0;
  }
  if (r.status == 0) {
    fail(r, FetchError::TransferFailed);
    return 0;
  }
  // Returning the whole length tells libcurl to go on.
  return line.size();
}

}  // namespace

size_t httpHeaderCallback(char* bytes, size_t size, size_t count, void* userData) {
  Response& r = *static_cast<Response*>(userData);
  const size_t n = size * count;
  // An exception must not cross libcurl: refuse a header block that does not fit.
  if (r.data.length + n + 1 > r.data.capacity) {
    fail(r, FetchError::OutOfMemory);
    return 0;
  }
  // The start is taken before the append, so the stored fields view the copy in the response and
  // not libcurl's bytes.
  const char* start = r.data.buffer + r.data.length;
  r.appendChunk(std::string_view(bytes, n));
  const std::string_view line(start, n);

  if (n >= 4 && line.substr(0, 4) == "HTTP" && endsWithCrLf(line)) return statusLine(line, r);
  if (isHeader(line, kContentTypeHeader)) {
    // The type is checked at once, so an unsupported page stops before any body is read.
    r.contentType = valueOf(line, kContentTypeHeader);
    if (!isSupportedContentType(r.contentType, r.url)) {
      fail(r, FetchError::UnsupportedContentType);
      return 0;
    }
    return n;
  }
  if (isHeader(line, kContentLengthHeader)) {
    int32_t value = 0;
    // A value that parseDecimal refuses fails the page rather than being ignored.
    if (!parseDecimal(valueOf(line, kContentLengthHeader), value)) {
      r.contentLength = 0;
      fail(r, FetchError::UnsupportedContentLength);
      return 0;
    }
    r.contentLength = value;
    // A declared length over the page limit stops the transfer before the body comes.
    if (static_cast<uint64_t>(r.contentLength) > static_cast<uint64_t>(kPageSizeLimit)) {
      fail(r, FetchError::UnsupportedContentLength);
      return 0;
    }
    return n;
  }
  // The location is only recorded; with redirects off, acting on it is left to the caller.
  if (isHeader(line, kLocationHeader)) r.location = valueOf(line, kLocationHeader);
  // At the blank line that ends the headers, an error already recorded on the response stops the
  // transfer before the body.
  if (line == "\r\n" && r.errorKind != 0) return 0;
  return n;
}

bool failWithoutHandle(std::string_view url, Response& r) {
  clearResponse();
  r.url = r.strings.store(url);
  r.transferCode = CURLE_FAILED_INIT;
  fail(r, FetchError::TransferFailed);
  return false;
}

bool fetchHttp(std::string_view url, Response& r) {
  // The handle comes first; when it cannot be made, failWithoutHandle clears the response itself.
  CURL* handle = createCurlHandle();
  if (handle == nullptr) return failWithoutHandle(url, r);
  // libcurl needs a null-terminated copy of the URL.
  const std::string urlText(url);
  clearResponse();
  r.url = r.strings.store(url);

  curl_easy_setopt(handle, CURLOPT_URL, urlText.c_str());
  limitProtocols(handle, kHttpProtocols);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl's own cap on the body, besides the header check.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE, kPageSizeLimit);
  // A null value turns off automatic decoding, so the body and Content-Length count the same
  // bytes.
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, static_cast<char*>(nullptr));
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, httpHeaderCallback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, bodyWriteCallback);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &r);
  applyTransferLimits(handle);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, pageProgressCallback);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  const CURLcode result = curl_easy_perform(handle);
  r.transferCode = result;

  bool ok = false;
  if (result == CURLE_OK) {
    if (r.status != 200) {
      fail(r, FetchError::HttpStatus);
    } else if (r.contentType.empty()) {
      r.transferCode = CURLE_WRITE_ERROR;
      fail(r, FetchError::TransferFailed);
    } else if (r.contentLength != 0 && static_cast<size_t>(r.contentLength) != r.body.size()) {
      r.transferCode = CURLE_WRITE_ERROR;
      fail(r, FetchError::TransferFailed);
    } else if (!isSupportedContentType(r.contentType, r.url)) {
      fail(r, FetchError::UnsupportedContentType);
    } else if (static_cast<uint64_t>(r.contentLength) > static_cast<uint64_t>(kPageSizeLimit)) {
      fail(r, FetchError::UnsupportedContentLength);
    } else {
      ok = true;
    }
  } else if (r.errorKind == 0) {
    fail(r, FetchError::TransferFailed);
  }
  curl_easy_cleanup(handle);
  return ok;
}

}  // namespace velloran
