#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/response.h"

namespace velloran {

// libcurl's callback shapes, so one write callback serves both kinds of
// transfer.
using TransferCallback = size_t (*)(char* bytes, size_t size, size_t count, void* userData);
using ProgressCallback = int (*)(void* userData, int64_t total, int64_t received,
                                 int64_t uploadTotal, int64_t uploaded);

struct GeminiCallbacks {
  std::string_view url;
  TransferCallback write = nullptr;  // body bytes; absent callbacks are skipped
  void* writeData = nullptr;
  TransferCallback header = nullptr;  // the header line once, CR LF included
  void* headerData = nullptr;
  ProgressCallback progress = nullptr;  // after every read and while waiting
  void* progressData = nullptr;
};

// Two digits, a space, 1,024 bytes of meta and CR LF.
inline constexpr size_t kGeminiHeaderLimit = 1'029;

struct GeminiTransfer {
  const GeminiCallbacks* callbacks = nullptr;
  uint64_t bodyBytes = 0;
  int32_t status = 0;
  bool headerSeen = false;
  uint64_t totalBytes = 0;
  // Body bytes of an answer other than 20, read and thrown away.
  uint64_t droppedBytes = 0;
  // The server was trusted on first use, but its key could not be saved.
  bool keyNotSaved = false;
  // The header line as it arrives, possibly over several reads.
  char header[kGeminiHeaderLimit];
  size_t headerLength = 0;
};

enum class GeminiResult : int32_t {
  Ok = 0,          // the server closed the TLS connection in order
  NoHost = 1,      // the URL yields no host or port
  TlsSetup = 2,    // context, SSL object or final close failed
  Connection = 3,  // lookup, connect, handshake, write or read failed, or a callback refused
  BadHeader = 4,   // no complete header line within its limit
  TimedOut = 5,    // connect or handshake too slow, or the server fell silent
  Cancelled = 6,   // the progress callback asked to stop
  CertificateChanged = 7,   // the server's key is not the one first trusted
  TrustFileUnreadable = 8,  // known_hosts.txt cannot be read: no key can be checked
};

struct GeminiAuthority {
  std::string host;
  std::string port;  // decimal; "1965" when the URL names none
};

// The host and port of a gemini URL: the authority runs from after
// "gemini://" to the first "/", "?" or "#". False when there is no host or
// the port is not a number from 1 to 65535.
bool geminiAuthority(std::string_view url, GeminiAuthority& authority);

GeminiResult geminiTransfer(std::string_view url, GeminiTransfer& transfer);

// The transfer's receive step for one chunk read from the server: the
// header line is collected (over several chunks if need be), handed to the
// header callback, and what follows it goes to the write callback. Apart
// from the read loop so that it can be fed without a server.
// Finished: the answer is not 20 and its body has passed the page limit;
// the page is made from the header, so reading stops there.
enum class GeminiReceive { Accepted, Refused, Cancelled, BadHeader, Finished };
GeminiReceive geminiReceive(GeminiTransfer& transfer, const char* bytes, size_t n);

// The libcurl result code that stands for a transport result on error pages.
int32_t geminiTransferCode(GeminiResult result);

bool fetchGemini(std::string_view url, Response& r);
size_t geminiHeaderCallback(char* bytes, size_t size, size_t count, void* userData);

}  // namespace velloran
