// The Gemini transport: TLS over a socket, the request line out, the answer
// handed to libcurl-shaped callbacks. Every wait is bounded, and while it
// waits the progress callback is asked about once a second, so a silent
// server can be cancelled.
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "net/gemini_client.h"
#include "net/gemini_identity.h"
#include "net/gemini_trust.h"
#include "net/http_client.h"
#include "net/network_start.h"
#include "net/transfer_control.h"
#include "net/url.h"

namespace velloran {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFamilyIpv4 = 2;    // AF_INET: the lookup asks for IPv4 only
constexpr int kStreamSocket = 1;  // SOCK_STREAM
constexpr size_t kReadSize = 512;

struct SslDeleter {
  void operator()(SSL* s) const { SSL_free(s); }
};

enum class Wait { Ready, TimedOut, Cancelled, Failed };
using Receive = GeminiReceive;

int reportProgress(const GeminiTransfer& t) {
  const GeminiCallbacks& c = *t.callbacks;
  if (c.progress == nullptr) return 0;
  return c.progress(c.progressData, 0, static_cast<int64_t>(t.totalBytes), 0, 0);
}

Clock::time_point after(long seconds) { return Clock::now() + std::chrono::seconds(seconds); }

// Waits in slices of at most a second until the socket is ready or the
// deadline passes, asking the progress callback after each empty slice.
Wait waitForSocket(int fd, bool forRead, Clock::time_point deadline, const GeminiTransfer& t) {
  for (;;) {
    if (Clock::now() >= deadline) return Wait::TimedOut;
    errno = 0;
    const int ready = BIO_socket_wait(fd, forRead ? 1 : 0, std::time(nullptr) + 1);
    if (ready > 0) return Wait::Ready;
    if (ready < 0 && errno != EINTR) return Wait::Failed;
    // Windows tells of a refused connect only to a wait that asks for
    // exceptions, which this one does not: the socket's error tells it
    // instead, a slice later, rather than at the deadline.
    if (ready == 0 && BIO_sock_error(fd) != 0) return Wait::Failed;
    if (ready == 0 && reportProgress(t) != 0) return Wait::Cancelled;
  }
}

GeminiResult fromWait(Wait w) {
  switch (w) {
    case Wait::Ready:
      return GeminiResult::Ok;
    case Wait::TimedOut:
      return GeminiResult::TimedOut;
    case Wait::Cancelled:
      return GeminiResult::Cancelled;
    case Wait::Failed:
      break;
  }
  return GeminiResult::Connection;
}

GeminiResult connectSocket(const GeminiAuthority& authority, Clock::time_point deadline,
                           const GeminiTransfer& t, int& fd) {
  BIO_ADDRINFO* addresses = nullptr;
  // The lookup takes an IPv6 literal without its brackets.
  std::string host = authority.host;
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  if (BIO_lookup_ex(host.c_str(), authority.port.c_str(), BIO_LOOKUP_CLIENT, kFamilyIpv4,
                    kStreamSocket, 0, &addresses) != 1) {
    ERR_clear_error();
    return GeminiResult::Unresolved;
  }
  GeminiResult result = GeminiResult::Unreachable;
  for (const BIO_ADDRINFO* a = addresses; a != nullptr; a = BIO_ADDRINFO_next(a)) {
    const int sock = BIO_socket(BIO_ADDRINFO_family(a), kStreamSocket, 0, 0);
    if (sock == -1) continue;
    if (BIO_connect(sock, BIO_ADDRINFO_address(a), BIO_SOCK_NODELAY | BIO_SOCK_NONBLOCK) == 1) {
      fd = sock;
      result = GeminiResult::Ok;
      break;
    }
    if (BIO_sock_should_retry(-1)) {
      const Wait w = waitForSocket(sock, false, deadline, t);
      if (w == Wait::Ready && BIO_sock_error(sock) == 0) {
        fd = sock;
        result = GeminiResult::Ok;
        break;
      }
      if (w == Wait::TimedOut || w == Wait::Cancelled) {
        BIO_closesocket(sock);
        result = fromWait(w);
        break;
      }
    }
    BIO_closesocket(sock);
  }
  BIO_ADDRINFO_free(addresses);
  ERR_clear_error();
  return result;
}

// Repeats a non-blocking TLS call until it succeeds (returns 1), waiting on
// the socket whenever it asks to; `failure` names any other end.
template <typename Call>
GeminiResult complete(SSL* ssl, int fd, Clock::time_point deadline, const GeminiTransfer& t,
                      GeminiResult failure, Call call) {
  for (;;) {
    ERR_clear_error();
    const int ret = call();
    if (ret == 1) return GeminiResult::Ok;
    const int error = SSL_get_error(ssl, ret);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return failure;
    const Wait w = waitForSocket(fd, error == SSL_ERROR_WANT_READ, deadline, t);
    if (w != Wait::Ready) return fromWait(w);
  }
}

GeminiResult checkServerKey(SSL* ssl, const GeminiAuthority& authority, GeminiTransfer& t) {
  X509* certificate = SSL_get1_peer_certificate(ssl);
  if (certificate == nullptr) return GeminiResult::Handshake;
  unsigned char* der = nullptr;
  const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
  X509_free(certificate);
  if (length <= 0) return GeminiResult::Handshake;
  const std::string fingerprint =
      keyFingerprint(std::string_view(reinterpret_cast<const char*>(der), length));
  OPENSSL_free(der);
  switch (checkTrust(authority.host + ":" + authority.port, fingerprint)) {
    case TrustOutcome::Changed:
      return GeminiResult::CertificateChanged;
    case TrustOutcome::Unreadable:
      return GeminiResult::TrustFileUnreadable;
    case TrustOutcome::FirstUseNotSaved:
      t.keyNotSaved = true;
      return GeminiResult::Ok;
    case TrustOutcome::FirstUse:
    case TrustOutcome::Match:
      break;
  }
  return GeminiResult::Ok;
}

// One chunk of the answer. The header line may come over several reads;
// what follows its CR LF in the same read is already body.
Receive receive(GeminiTransfer& t, const char* bytes, size_t n) {
  const GeminiCallbacks& c = *t.callbacks;
  t.totalBytes += n;
  std::string_view body(bytes, n);
  if (!t.headerSeen) {
    const size_t before = t.headerLength;
    const size_t taken = std::min(n, kGeminiHeaderLimit - before);
    std::memcpy(t.header + before, bytes, taken);
    t.headerLength += taken;
    const std::string_view collected(t.header, t.headerLength);
    // A CR at the end of the previous read may pair with an LF in this one.
    const size_t crlf = collected.find("\r\n", before > 0 ? before - 1 : 0);
    if (crlf == std::string_view::npos) {
      if (t.headerLength == kGeminiHeaderLimit) return Receive::BadHeader;
      body = {};
    } else {
      const size_t headerLength = crlf + 2;
      t.headerSeen = true;
      t.headerLength = headerLength;
      body = body.substr(headerLength - before);
      if (c.header != nullptr && c.header(t.header, 1, headerLength, c.headerData) != headerLength)
        return Receive::Refused;
      int32_t status = 0;
      if (geminiStatus(collected.substr(0, headerLength), status)) t.status = status;
    }
  }
  if (t.headerSeen && t.status != 20 && !body.empty()) {
    // Nobody reads this body, and a server could send it without end.
    t.droppedBytes += body.size();
    if (t.droppedBytes > static_cast<uint64_t>(kPageSizeLimit)) return Receive::Finished;
  }
  if (t.status == 20 && !body.empty() && c.write != nullptr) {
    t.bodyBytes += body.size();
    if (c.write(const_cast<char*>(body.data()), 1, body.size(), c.writeData) != body.size())
      return Receive::Refused;
  }
  if (reportProgress(t) != 0) return Receive::Cancelled;
  return Receive::Accepted;
}

GeminiResult readAnswer(SSL* ssl, int fd, GeminiTransfer& t) {
  char buffer[kReadSize];
  Clock::time_point idleDeadline = after(transferLimits.idleSeconds);
  for (;;) {
    ERR_clear_error();
    size_t n = 0;
    if (SSL_read_ex(ssl, buffer, sizeof buffer, &n) == 1) {
      switch (receive(t, buffer, n)) {
        case Receive::Accepted:
          idleDeadline = after(transferLimits.idleSeconds);
          continue;
        case Receive::Refused:
          return GeminiResult::Connection;
        case Receive::Cancelled:
          return GeminiResult::Cancelled;
        case Receive::BadHeader:
          return GeminiResult::BadHeader;
        case Receive::Finished:
          return GeminiResult::Ok;
      }
    }
    const int error = SSL_get_error(ssl, 0);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      const Wait w = waitForSocket(fd, error == SSL_ERROR_WANT_READ, idleDeadline, t);
      if (w != Wait::Ready) return fromWait(w);
      continue;
    }
    if (error != SSL_ERROR_ZERO_RETURN) return GeminiResult::Connection;
    // The server's orderly close: answer it. An answer whose header never
    // completed has no status to show.
    const GeminiResult closed = complete(ssl, fd, after(transferLimits.idleSeconds), t,
                                         GeminiResult::TlsSetup, [&] { return SSL_shutdown(ssl); });
    if (closed != GeminiResult::Ok) return GeminiResult::TlsSetup;
    return t.headerSeen ? GeminiResult::Ok : GeminiResult::BadHeader;
  }
}

// One TLS context serves the whole run: loading the default certificate
// locations costs some 40 ms, ten times a whole page over the loopback.
// Like the arena, it lives until the process ends.
SSL_CTX* tlsContext() {
  static SSL_CTX* context = nullptr;
  if (context != nullptr) return context;
  startNetwork();
  SSL_CTX* fresh = SSL_CTX_new(TLS_client_method());
  if (fresh == nullptr) return nullptr;
  if (SSL_CTX_set_default_verify_paths(fresh) != 1 ||
      SSL_CTX_set_min_proto_version(fresh, TLS1_2_VERSION) != 1) {
    SSL_CTX_free(fresh);
    return nullptr;
  }
  context = fresh;
  return context;
}

GeminiResult transfer(std::string_view url, GeminiTransfer& t) {
  GeminiAuthority authority;
  if (!geminiAuthority(url, authority)) return GeminiResult::NoHost;

  SSL_CTX* context = tlsContext();
  if (context == nullptr) return GeminiResult::TlsSetup;
  std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(context));
  if (!ssl) return GeminiResult::TlsSetup;
  // The certificate bound to the page goes with it; an unreadable one stops
  // the request rather than sending it without.
  std::string identity;
  if (!identityForUrl(url, identity, t.identityProblem) ||
      (!identity.empty() && !useIdentity(ssl.get(), identity, t.identityProblem)))
    return GeminiResult::IdentityFailed;

  const Clock::time_point connectDeadline = after(transferLimits.connectSeconds);
  int fd = -1;
  GeminiResult result = connectSocket(authority, connectDeadline, t, fd);
  if (result != GeminiResult::Ok) return result;
  BIO* bio = BIO_new(BIO_s_socket());
  if (bio == nullptr) {
    BIO_closesocket(fd);
    return GeminiResult::Connection;
  }
  BIO_set_fd(bio, fd, BIO_CLOSE);  // the socket now closes with the SSL object
  SSL_set_bio(ssl.get(), bio, bio);

  if (SSL_set_tlsext_host_name(ssl.get(), authority.host.c_str()) != 1 ||
      SSL_set1_host(ssl.get(), authority.host.c_str()) != 1)
    return GeminiResult::TlsSetup;
  result = complete(ssl.get(), fd, connectDeadline, t, GeminiResult::Handshake,
                    [&] { return SSL_connect(ssl.get()); });
  if (result != GeminiResult::Ok) return result;
  // Before the request goes out, so that nothing reaches an impostor.
  result = checkServerKey(ssl.get(), authority, t);
  if (result != GeminiResult::Ok) return result;

  // The fragment is for the reader's side alone.
  const std::string request = std::string(withoutFragment(url)) + "\r\n";
  size_t written = 0;
  result =
      complete(ssl.get(), fd, after(transferLimits.idleSeconds), t, GeminiResult::SendFailed,
               [&] { return SSL_write_ex(ssl.get(), request.data(), request.size(), &written); });
  if (result != GeminiResult::Ok) return result;
  return readAnswer(ssl.get(), fd, t);
}

}  // namespace

GeminiResult geminiTransfer(std::string_view url, GeminiTransfer& t) {
  const GeminiResult result = transfer(url, t);
  // libcurl and the next transfer read OpenSSL's error queue: leave it empty.
  ERR_clear_error();
  return result;
}

GeminiReceive geminiReceive(GeminiTransfer& transfer, const char* bytes, size_t n) {
  return receive(transfer, bytes, n);
}

}  // namespace velloran
