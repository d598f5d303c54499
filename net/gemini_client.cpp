#include "net/gemini_client.h"

#include <curl/curl.h>

#include "net/transfer_control.h"
#include "net/url.h"

namespace velloran {

namespace {

constexpr std::string_view kGeminiScheme = "gemini://";
constexpr std::string_view kDefaultPort = "1965";
constexpr std::string_view kGemtextType = "text/gemini";
// What an empty meta of a 20 answer stands for.
constexpr std::string_view kDefaultType = "text/gemini; charset=utf-8";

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

bool geminiStatus(std::string_view line, int32_t& status) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (line.size() < 4 || !digit(line[0]) || !digit(line[1])) return false;
  if (line[2] != ' ' && line.substr(2) != "\r\n") return false;
  status = (line[0] - '0') * 10 + (line[1] - '0');
  return true;
}

std::string_view geminiMeta(std::string_view line) {
  if (line.size() < 5 || !endsWithCrLf(line)) return {};
  return line.substr(3, line.size() - 5);
}

int32_t geminiTransferCode(GeminiResult result) {
  switch (result) {
    case GeminiResult::Ok:
      return CURLE_OK;
    case GeminiResult::NoHost:
      return CURLE_URL_MALFORMAT;
    case GeminiResult::TlsSetup:
    case GeminiResult::Handshake:
      return CURLE_SSL_CONNECT_ERROR;
    case GeminiResult::Connection:
      return CURLE_RECV_ERROR;
    case GeminiResult::Unresolved:
      return CURLE_COULDNT_RESOLVE_HOST;
    case GeminiResult::Unreachable:
      return CURLE_COULDNT_CONNECT;
    case GeminiResult::SendFailed:
      return CURLE_SEND_ERROR;
    case GeminiResult::IdentityFailed:
      return CURLE_SSL_CERTPROBLEM;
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

  if (!geminiStatus(line, r.status)) {
    r.status = 0;
    r.transferCode = CURLE_WRITE_ERROR;
    r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return 0;
  }
  const std::string_view meta = geminiMeta(line);
  r.meta = meta;
  if (r.status == 20) {
    // The whole meta, parameters included: the charset is among them. An
    // empty one stands for gemtext, filled in once the transfer is over.
    r.contentType = meta;
    if (!meta.empty() && !isSupportedContentType(r.contentType, r.url)) {
      r.errorKind = static_cast<int32_t>(FetchError::UnsupportedContentType);
      return 0;
    }
  } else if (r.status >= 30 && r.status <= 39) {
    r.location = meta;
  }
  return n;
}

bool fetchGemini(std::string_view url, Response& r) {
  clearResponse();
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

  if (result == GeminiResult::Cancelled) {
    r.transferCode = CURLE_ABORTED_BY_CALLBACK;
    r.errorKind = static_cast<int32_t>(FetchError::TransferFailed);
    return false;
  }
  // Stored where the URL is, so that `data` keeps the header line and the
  // body back to back.
  if (r.status == 20 && r.contentType.empty() && r.errorKind == 0 &&
      r.strings.length + kDefaultType.size() + 1 <= r.strings.capacity)
    r.contentType = r.strings.store(kDefaultType);
  // A gemtext answer cut short still shows what arrived.
  if (r.status == 20 && mediaTypeOf(r.contentType) == kGemtextType) return true;
  if (r.errorKind != 0) return false;
  switch (result) {
    case GeminiResult::Ok:
      // A 20 whose type was refused stopped at its header, with errorKind set.
      if (r.status == 20) return true;
      r.errorKind = static_cast<int32_t>(FetchError::GeminiStatus);
      break;
    case GeminiResult::CertificateChanged:
      r.errorKind = static_cast<int32_t>(FetchError::CertificateChanged);
      break;
    case GeminiResult::IdentityFailed:
      r.errorKind = static_cast<int32_t>(FetchError::IdentityFailed);
      r.meta = r.strings.store(transfer.identityProblem.substr(0, kGeminiHeaderLimit));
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
