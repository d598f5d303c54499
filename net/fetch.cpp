#include "net/fetch.h"

#include <string>

#include "net/error_page.h"
#include "net/gemini_client.h"
#include "net/gopher_client.h"
#include "net/http_client.h"
#include "net/transfer_control.h"

namespace velloran {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Every error page names the address it is about, on a line of its own so
// that the plain-text layout makes it a link: G then downloads what the
// browser cannot show.
void appendAddressLines(std::string& text, std::string_view url) {
  text += "\n\nURL: ";
  text += url;
  if (static_cast<FetchError>(response.errorKind) == FetchError::UnsupportedContentType ||
      static_cast<FetchError>(response.errorKind) == FetchError::UnsupportedGopherItem)
    text += "\nTo save it to Downloads: Tab to select the address, then G and Enter.";
}

}  // namespace

bool fetchByScheme(std::string_view url, Response& r) {
  // libcurl speaks Gopher over TLS as well, so both go to the Gopher client.
  if (startsWith(url, "gopher://") || startsWith(url, "gophers://")) return fetchGopher(url, r);
  if (startsWith(url, "gemini://")) return fetchGemini(url, r);
  return fetchHttp(url, r);
}

bool fetchUrl(std::string_view url) {
  // The URL may point into the Response, which every client clears first.
  const std::string requested(url);
  notifyTransferStarted(TransferKind::Page, requested);
  if (fetchByScheme(requested, response)) return true;
  // The caller puts back the page that was on screen.
  if (transferCancelled()) return false;
  std::string text = describeFetchError();
  appendAddressLines(text, requested);
  clearResponse();
  response.url = response.strings.store(requested);
  response.contentType = response.data.store("text/plain");
  response.appendBody(text);
  return false;
}

}  // namespace velloran
