/*
 * Builds the text of an error page from what a failed fetch left in the global Response. Status
 * codes get a name from fixed tables: first an exact code, then its class range, then a catch-all
 * text. describeFetchError picks one message for each FetchError kind. Where the kind carries
 * more, it adds the resolved redirect target, the server's own reason, or the host and port.
 */
#include "net/error_page.h"

#include <curl/curl.h>

#include "net/charset.h"
#include "net/gemini_client.h"
#include "net/gemini_trust.h"
#include "net/response.h"
#include "net/url.h"

namespace velloran {

namespace {

struct StatusRow {
  int32_t status;
  std::string_view text;
};

struct StatusRange {
  int32_t low;
  int32_t high;
  std::string_view text;
};

// What a Gemini header can carry after its status.
constexpr size_t kGeminiMetaLimit = 1'024;

// Codes with a name of their own; every other code falls back to its class text.
constexpr StatusRow kHttpStatusTexts[] = {
    {301, "Moved Permanently"},  {302, "Found"},          {308, "Permanent Redirect"},
    {400, "Bad Request"},        {403, "Forbidden"},      {404, "Not Found"},
    {405, "Method Not Allowed"}, {406, "Not Acceptable"},
};

constexpr StatusRange kHttpClassTexts[] = {
    {100, 199, "(Informational)"}, {200, 299, "(Successful)"},   {300, 399, "(Redirection)"},
    {400, 499, "(Client Error)"},  {500, 599, "(Server Error)"},
};
constexpr std::string_view kHttpOtherText = "(HTTP Response Code)";

constexpr StatusRow kGeminiStatusTexts[] = {
    {11, "Sensitive Input"},
    {30, "Temporary Redirection"},
    {31, "Permanent Redirection"},
    {41, "Server Unavailable"},
    {42, "CGI Error"},
    {43, "Proxy Error"},
    {44, "Slow Down"},
    {51, "Not Found"},
    {52, "Gone"},
    {53, "Proxy Request Refused"},
    {59, "Bad Request"},
    {61, "Certificate Not Authorized"},
    {62, "Certificate Not Valid"},
};

constexpr StatusRange kGeminiClassTexts[] = {
    {10, 19, "(Input Expected)"},    {20, 29, "(Success)"},
    {30, 39, "(Redirection)"},       {40, 49, "(Temporary Failure)"},
    {50, 59, "(Permanent Failure)"}, {60, 69, "(Client Certificates)"},
};
constexpr std::string_view kGeminiOtherText = "Invalid Gemini Status Code";

// Rows are searched before ranges, so a named code wins over its class. HTTP 404 gives "Not
// Found", 418 "(Client Error)" and 700 "(HTTP Response Code)"; Gemini 20 gives "(Success)" and 70
// "Invalid Gemini Status Code".
template <size_t RowCount, size_t RangeCount>
std::string_view lookUp(int32_t status, const StatusRow (&rows)[RowCount],
                        const StatusRange (&ranges)[RangeCount], std::string_view other) {
  for (const auto& row : rows)
    if (row.status == status) return row.text;
  for (const auto& range : ranges)
    if (status >= range.low && status <= range.high) return range.text;
  return other;
}

std::string gopherItemPage() {
  std::string path;
  urlPath(response.url, path);
  return "Gopher error:\nItem type not supported: " + path;
}

// The server is named as host:port in the form geminiAuthority derives from the page URL, for
// example "example.org:1965" when the URL gives no port.
std::string certificateChangedPage() {
  GeminiAuthority authority;
  geminiAuthority(response.url, authority);
  return "Gemini error:\nCertificate of " + authority.host + ":" + authority.port +
         " changed since it was first trusted.\nRemove its line from known_hosts.txt to trust "
         "the new one.";
}

// Display text only, shared by both page-size messages.
constexpr std::string_view kPageLimitText = "1,000,000";

}  // namespace

std::string_view httpStatusText(int32_t status) {
  return lookUp(status, kHttpStatusTexts, kHttpClassTexts, kHttpOtherText);
}

std::string_view geminiStatusText(int32_t status) {
  return lookUp(status, kGeminiStatusTexts, kGeminiClassTexts, kGeminiOtherText);
}

// Reads the global response. FetchError::None, or a value that matches no case, falls through to
// an empty string: no reason recorded.
std::string describeFetchError() {
  const Response& r = response;
  switch (static_cast<FetchError>(r.errorKind)) {
    case FetchError::OutOfMemory:
      // The answer ran past the Response area before its end.
      return "Page too large: more than " + std::string(kPageLimitText) + " bytes (the limit is " +
             std::string(kPageLimitText) + ")";
    case FetchError::UnsupportedContentType:
      return "Content type not supported: " + std::string(r.contentType);
    case FetchError::UnsupportedContentLength:
      // The size the server announced, printed as an unsigned number.
      return "Page too large: " + std::to_string(static_cast<uint64_t>(r.contentLength)) +
             " bytes (the limit is " + std::string(kPageLimitText) + ")";
    case FetchError::TransferFailed:
      return std::string("Curl error:\n") +
             curl_easy_strerror(static_cast<CURLcode>(r.transferCode));
    case FetchError::HttpStatus: {
      std::string text = "HTTP error:\n" + std::to_string(r.status) + " ";
      text += httpStatusText(r.status);
      // Only 301 and 308 add a Location line; a 302 shows just its number and name.
      if (r.status == 301 || r.status == 308) {
        // Resolved, so that a target such as "/bash/" becomes a link too;
        // one libcurl cannot resolve is shown as the server sent it.
        std::string target;
        if (!resolveUrl(r.url, r.location, target)) target = r.location;
        text += "\nLocation: " + target;
      }
      return text;
    }
    case FetchError::GeminiStatus: {
      std::string text = "Gemini error:\n" + std::to_string(r.status) + " ";
      text += geminiStatusText(r.status);
      // A 30 to 39 answer gets its target resolved against the page URL. For 40 to 69, a non-empty
      // meta is appended, cut to its first 1,024 bytes. Input, success and other codes show only
      // the number and name.
      if (r.status >= 30 && r.status <= 39) {
        std::string target;
        resolveUrl(r.url, r.location, target);
        text += "\nLocation: " + target;
      } else if (r.status >= 40 && r.status <= 69 && !r.meta.empty()) {
        // The server's own reason; the page's layout filters controls out.
        text += "\n" + std::string(r.meta.substr(0, kGeminiMetaLimit));
      }
      return text;
    }
    case FetchError::CertificateChanged:
      return certificateChangedPage();
    case FetchError::UnsupportedGopherItem:
      return gopherItemPage();
    case FetchError::IdentityFailed:
      return "Gemini error:\nClient certificate not usable: " + std::string(r.meta);
    case FetchError::UnsupportedCharset:
      return "Charset not supported: " + contentCharset(r.contentType);
    case FetchError::InvalidCharsetText:
      return "Invalid text for charset " + contentCharset(r.contentType);
    case FetchError::UnsupportedLinkScheme:
      return "Gopher error:\nLink not followed: only gemini, gopher, gophers, http and https "
             "links are. Target: " +
             std::string(r.location);
    case FetchError::TrustFileUnreadable:
      return std::string("Gemini error:\n") + std::string(kKnownHostsFile) +
             " cannot be read, so the server's key cannot be checked. Nothing was sent.";
    case FetchError::None:
      break;
  }
  return {};
}

}  // namespace velloran
