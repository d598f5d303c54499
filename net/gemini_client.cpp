/*
 * Fetches a gemini page into the shared Response through geminiTransfer, pointing the body, header
 * and progress callbacks at that Response. The header callback parses the status line as it
 * arrives and stores the content type or redirect target; it can refuse the answer. fetchGemini
 * then turns the transport result and the parsed status into a FetchError for the error page.
 * geminiAuthority gives the host and port that the error page and the client-certificate bindings
 * name a server by.
 */
#include "net/gemini_client.h"

#include <curl/curl.h>

#include "net/transfer_control.h"
#include "net/url.h"

namespace velloran {

namespace {

constexpr std::string_view kGeminiScheme = "gemini://";
constexpr std::string_view kDefaultPort = "1965";
constexpr std::string_view kGemtextType = "text/gemini";

bool endsWithCrLf(std::string_view line) {
  return line.size() >= 2 && line.substr(line.size() - 2) == "\r\n";
}

bool allDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool geminiAuthority(std::string_view url, GeminiAuthority& authority) {
  if (urlScheme(url) != Scheme::Gemini) return false;
  std::string_view rest = url.substr(kGeminiScheme.size());
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view digits;
  // An IPv6 literal holds colons of its own: the port follows its "]".
  const size_t colon = host.rfind(':');
  const size_t bracket = host.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    digits = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  std::string port(kDefaultPort);
  if (!digits.empty()) {
    int32_t value = 0;
    if (digits.size() > 5 || !allDigits(digits) || !parseDecimal(digits, value) || value < 1 ||
        value > 65535)
      return false;
    // Rebuilt from the number, so "01965" is kept as "1965"; the length check holds parseDecimal
    // to at most five digits.
    port = std::to_string(value);
  }
  // Refused before any lookup: a host that is no name or address, and
  // every other spelling of one the user already trusts.
  std::string canonical;
  if (!canonicalHost(host, canonical)) return false;
  authority.host = std::move(canonical);
  authority.port = port;
  return true;
}

// Each transport failure is shown on the error page as a libcurl code, so curl's error text can
// describe it. A value outside the enum falls back to the TLS connect error.
int32_t geminiTransferCode(GeminiResult result) {
  switch (result) {
    case GeminiResult::Ok:
      return CURLE_OK;
    case GeminiResult::NoHost:
      return CURLE_URL_MALFORMAT;
    case GeminiResult::TlsSetup:
    case GeminiResult::Connection:
      return CURLE_SSL_CONNECT_ERROR;
    case GeminiResult::BadHeader:
      return CURLE_WRITE_ERROR;
    case GeminiResult::TimedOut:
      return CURLE_OPERATION_TIMEDOUT;
    case GeminiResult::Cancelled:
      return CURLE_ABORTED_BY_CALLBACK;
    case GeminiResult::CertificateChanged:
    case GeminiResult::TrustFileUnreadable:
      return CURLE_PEER_FAILED_VERIFICATION;
  }
  return CURLE_SSL_CONNECT_ERROR;
}

// The header line is copied into r.data. start is taken before the append, where that copy begins,
// so the views kept in contentType and location point at the stored bytes. The chunk needs room
// for n plus one byte, or the answer fails as OutOfMemory. Any zero return refuses the answer.
size_t geminiHeaderCallback(char* bytes, size_t size, size_t count, void* userData) {
  Response& r = *static_cast<Response*>(userData);
  const size_t n = size * count;
  if (r.data.length + n + 1 > r.data.capacity) {
    r.errorKind = static_cast<int32_t>(FetchError::OutOfMemory);
    return 0;
  }
  const char* start = r.data.buffer + r.data.length;
  r.appendChunk(std::string_view(bytes, n));
  const std::string_view line(start, n);

  // If the first two characters are not a number, the transfer ends as a write error.
  if (!parseDecimal(line.substr(0, 2), r.status)) {
    r.transferCode = CURLE_WRITE_ERROR;
    r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return 0;
  }
  // Example: "20 text/gemini; charset=utf-8\r\n" loses "20 " and CR LF (n - 5 bytes remain), then
  // everything from ";" on, leaving "text/gemini". A type not supported for this URL stops the
  // transfer here.
  if (n >= 3 && line.substr(0, 3) == "20 " && endsWithCrLf(line)) {
    std::string_view meta = line.substr(3, n - 5);
    meta = meta.substr(0, meta.find(';'));
    r.contentType = meta;
    if (!isSupportedContentType(r.contentType, r.url)) {
      r.errorKind = static_cast<int32_t>(FetchError::UnsupportedContentType);
      return 0;
    }
  } else if (line[0] == '3' && endsWithCrLf(line) && n >= 5) {
    r.location = line.substr(3, n - 5);
  }
  return n;
}

bool fetchGemini(std::string_view url, Response& r) {
  clearResponse();
  // Stored first, so r.url, and callbacks.url that views it, stay valid for the whole transfer and
  // for the error page.
  r.url = r.strings.store(url);

  GeminiCallbacks callbacks;
  callbacks.url = r.url;
  callbacks.write = bodyWriteCallback;
  callbacks.writeData = &r;
  callbacks.header = geminiHeaderCallback;
  callbacks.headerData = &r;
  callbacks.progress = pageProgressCallback;
  GeminiTransfer transfer;
  transfer.callbacks = &callbacks;
  const GeminiResult result = geminiTransfer(r.url, transfer);
  r.keyNotSaved = transfer.keyNotSaved;

  // Checked before the partial-gemtext case, so a cancelled page is never shown half loaded.
  if (result == GeminiResult::Cancelled) {
    r.transferCode = CURLE_ABORTED_BY_CALLBACK;
    r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return false;
  }
  // A gemtext answer cut short still shows what arrived.
  if (r.status == 20 && r.contentType == kGemtextType) return true;
  // A reason the header callback already set (too large, unsupported type, bad status line) is
  // kept over the transport result.
  if (r.errorKind != 0) return false;
  switch (result) {
    // A finished 20 that gets here is not gemtext. Any other finished status becomes a status
    // page; for example, 51 shows "Not Found".
    case GeminiResult::Ok:
      r.errorKind = static_cast<int32_t>(r.status == 20 ? FetchError::UnsupportedContentType
                                                        : FetchError::GeminiStatus);
      break;
    case GeminiResult::CertificateChanged:
      r.errorKind = static_cast<int32_t>(FetchError::CertificateChanged);
      break;
    case GeminiResult::TrustFileUnreadable:
      r.errorKind = static_cast<int32_t>(FetchError::TrustFileUnreadable);
      break;
    default:
      r.transferCode = geminiTransferCode(result);
      r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
      break;
  }
  return false;
}

}  // namespace velloran
