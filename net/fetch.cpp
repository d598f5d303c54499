#include "net/fetch.h"

#include <string>

#include "net/charset.h"
#include "net/error_page.h"
#include "net/gemini_client.h"
#include "net/gopher_client.h"
#include "net/http_client.h"
#include "net/transfer_control.h"
#include "net/url.h"

namespace velloran {

namespace {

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
  const std::string target = withLowerCaseScheme(url);
  switch (urlScheme(target)) {
    // libcurl speaks Gopher over TLS as well, so both go to the Gopher client.
    case Scheme::Gopher:
    case Scheme::Gophers:
      return fetchGopher(target, r);
    case Scheme::Gemini:
      return fetchGemini(target, r);
    default:
      // The HTTP client limits libcurl to http and https, so any other
      // scheme ends there with an error page.
      return fetchHttp(target, r);
  }
}

bool fetchUrl(std::string_view url) {
  // The URL may point into the Response, which every client clears first.
  const std::string requested(url);
  notifyTransferStarted(TransferKind::Page, requested);
  if (fetchByScheme(requested, response) && convertBodyToUtf8(response)) return true;
  // The caller puts back the page that was on screen.
  if (transferCancelled()) return false;
  std::string text = describeFetchError();
  appendAddressLines(text, requested);
  // The error page keeps the status and meta it stands for: the browser
  // asks for input on a 10 and for a certificate on a 60.
  const int32_t status = response.status;
  const std::string meta(response.meta);
  const bool keyNotSaved = response.keyNotSaved;
  clearResponse();
  response.keyNotSaved = keyNotSaved;
  response.url = response.strings.store(requested);
  response.contentType = response.data.store("text/plain");
  response.appendBody(text);
  response.status = status;
  if (response.strings.length + meta.size() + 1 <= response.strings.capacity)
    response.meta = response.strings.store(meta);
  return false;
}

}  // namespace velloran
