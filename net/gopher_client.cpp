/*
 * Fetches gopher URLs through libcurl for the few item types the browser shows. fetchGopher first
 * looks at the URL's path. A "/hURL:" selector hands its target to the fetcher for that target's
 * scheme and never reaches libcurl. Otherwise the item type picks a content type, and that type
 * must be supported before any transfer starts. The body then goes through bodyWriteCallback into
 * the response.
 */
#include "net/gopher_client.h"

#include <curl/curl.h>

#include <string>

#include "net/curl_protocols.h"
#include "net/fetch.h"
#include "net/http_client.h"
#include "net/transfer_control.h"
#include "net/url.h"

namespace velloran {

namespace {

// A selector "URL:" under item type h leads out of Gopherspace.
constexpr std::string_view kUrlSelector = "/hURL:";

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A menu can label a "URL:" link anything, and libcurl would follow
// telnet:, file:, dict: and the rest to the terminal, the disk or a local
// service; only the schemes the browser fetches itself are followed.
bool fetchLinkTarget(std::string_view target, Response& r) {
  // The refused target is kept as the location so that the error can show where the link led.
  if (hasKnownScheme(target)) return fetchByScheme(target, r);
  r.location = r.data.store(target);
  r.errorKind = static_cast<int32_t>(FetchError::UnsupportedLinkScheme);
  return false;
}

}  // namespace

std::string_view gopherContentType(std::string_view path, std::string_view url) {
  // The bare root path is the server's top menu.
  if (path == "/") return "text/gopher";
  // The path is read as "/T/selector", T being the item type: "/0/notes.md" gives text/markdown,
  // "/1/docs" a menu, "/h/x" HTML. For type 0 the whole URL's ending picks among markdown, gemini
  // and plain text.
  if (path.size() >= 3 && path[0] == '/' && path[2] == '/') {
    if (path[1] == '1') return "text/gopher";
    if (path[1] == 'h') return "text/html";
    if (path[1] == '0') {
      if (endsWith(url, ".md")) return "text/markdown";
      if (endsWith(url, ".gmi")) return "text/gemini";
      return "text/plain";
    }
  }
  // Any other item type, or a path such as "/0" with no slash after the type, is not shown.
  return {};
}

bool fetchGopher(std::string_view url, Response& r) {
  // The response is cleared before the URL is stored, so nothing from an earlier page remains.
  clearResponse();
  r.url = r.strings.store(url);
  std::string path;
  urlPath(r.url, path);
  if (path.size() >= kUrlSelector.size() && path.compare(0, kUrlSelector.size(), kUrlSelector) == 0)
    return fetchLinkTarget(std::string_view(path).substr(kUrlSelector.size()), r);

  r.contentType = r.data.store(gopherContentType(path, r.url));
  if (!isSupportedContentType(r.contentType, r.url)) {
    r.errorKind = static_cast<int32_t>(FetchError::UnsupportedGopherItem);
    return false;
  }
  CURL* handle = createCurlHandle();
  if (handle == nullptr) return failWithoutHandle(url, r);
  const std::string urlText(url);
  curl_easy_setopt(handle, CURLOPT_URL, urlText.c_str());
  limitProtocols(handle, kGopherProtocols);
  // Redirects are not followed by libcurl.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, bodyWriteCallback);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &r);
  applyTransferLimits(handle);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, pageProgressCallback);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  const CURLcode result = curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  if (result == CURLE_OK) return true;
  r.transferCode = result;
  // An error kind already set by a callback is kept rather than replaced by the generic one.
  if (r.errorKind == 0) r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
  return false;
}

}  // namespace velloran
