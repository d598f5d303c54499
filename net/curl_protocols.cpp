/*
 * Keeps a libcurl handle to one family of schemes: the URL's scheme picks the Gopher or the HTTP
 * list, which binds the request and its redirects alike.
 */
#include "net/curl_protocols.h"

#include "net/url.h"

namespace velloran {

void limitProtocols(CURL* handle, const char* protocols) {
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
}

const char* protocolsFor(const char* url) {
  const Scheme scheme = urlScheme(url);
  return scheme == Scheme::Gopher || scheme == Scheme::Gophers ? kGopherProtocols : kHttpProtocols;
}

}  // namespace velloran
